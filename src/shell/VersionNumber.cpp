#include "shell/VersionNumber.h"

#include <QStringList>

#include <algorithm>

namespace orvanta {

namespace {

struct Part
{
    QString digits; // leading zeros dropped, so longer means larger
    QString suffix;
};

Part partAt(const QStringList &parts, qsizetype i)
{
    if (i >= parts.size())
        return {};
    const QString &text = parts.at(i);
    qsizetype n = 0;
    while (n < text.size() && text.at(n).isDigit() && text.at(n).unicode() < 128)
        ++n;
    Part part{text.left(n), text.mid(n)};
    while (part.digits.startsWith(u'0'))
        part.digits.remove(0, 1);
    return part;
}

} // namespace

int VersionNumber::compare(const QString &a, const QString &b)
{
    // Numbers of any length: compared as digit strings, never overflowing an integer.
    const QStringList pa = a.trimmed().split(u'.');
    const QStringList pb = b.trimmed().split(u'.');
    const qsizetype count = std::max(pa.size(), pb.size());
    for (qsizetype i = 0; i < count; ++i) {
        const Part x = partAt(pa, i);
        const Part y = partAt(pb, i);
        if (x.digits.size() != y.digits.size())
            return x.digits.size() < y.digits.size() ? -1 : 1;
        if (const int c = x.digits.compare(y.digits); c != 0)
            return c < 0 ? -1 : 1;
        if (x.suffix != y.suffix) {
            if (x.suffix.isEmpty())
                return 1;
            if (y.suffix.isEmpty())
                return -1;
            return x.suffix.compare(y.suffix) < 0 ? -1 : 1;
        }
    }
    return 0;
}

} // namespace orvanta

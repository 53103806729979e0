#include "settings/HistoryText.h"

#include "settings/Graphemes.h"

#include <QRegularExpression>

namespace orvanta {

namespace {

constexpr qsizetype kPreviewCharacters = 100;

} // namespace

QString historyPreviewText(const QString &text)
{
    if (graphemeCount(text) <= kPreviewCharacters)
        return text;
    return firstGraphemes(text, kPreviewCharacters) + QStringLiteral("...");
}

QString historyCleanedText(const QString &text)
{
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    QString cleaned = text;
    cleaned.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    cleaned.replace(QLatin1Char('\n'), QLatin1Char(' '));
    cleaned.replace(whiteSpace, QStringLiteral(" "));
    return cleaned.trimmed();
}

QString capitalizedWords(const QString &text)
{
    QString result = text.toLower();
    bool atWordStart = true;
    for (QChar &c : result) {
        if (c.isSpace()) {
            atWordStart = true;
        } else if (atWordStart) {
            c = c.toUpper();
            atWordStart = false;
        }
    }
    return result;
}

} // namespace orvanta

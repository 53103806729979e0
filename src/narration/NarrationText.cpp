#include "narration/NarrationText.h"

#include <QChar>
#include <QList>
#include <QTextBoundaryFinder>

namespace orvanta {

namespace {

// What a "\s+" pattern matches: tab, line feed, form feed, carriage return and every separator.
// Vertical tab and U+0085 are not among them.
bool isPatternSpace(char32_t c)
{
    if (c == U'\t' || c == U'\n' || c == U'\f' || c == U'\r')
        return true;
    const QChar::Category category = QChar::category(c);
    return category == QChar::Separator_Space || category == QChar::Separator_Line
        || category == QChar::Separator_Paragraph;
}

// What trimming removes: the pattern's white space, the vertical tab and U+0085.
bool isTrimmedSpace(char32_t c)
{
    return isPatternSpace(c) || c == U'\v' || c == U'\u0085';
}

bool isKeptForComparison(char32_t c)
{
    if (c == U'\t')
        return true;
    switch (QChar::category(c)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
    case QChar::Separator_Space:
        return true;
    default:
        return false;
    }
}

// Every run of pattern white space in [begin, end) becomes one space.
QList<char32_t> collapsedSpaces(QList<char32_t>::const_iterator begin, QList<char32_t>::const_iterator end)
{
    QList<char32_t> out;
    out.reserve(end - begin);
    bool inSpace = false;
    for (auto it = begin; it != end; ++it) {
        if (isPatternSpace(*it)) {
            if (!inSpace)
                out.append(U' ');
            inSpace = true;
        } else {
            out.append(*it);
            inSpace = false;
        }
    }
    return out;
}

QString fromCodePoints(const QList<char32_t> &codePoints)
{
    return QString::fromUcs4(codePoints.constData(), codePoints.size());
}

} // namespace

QString normalizedText(const QString &text)
{
    const QList<uint> raw = text.toUcs4();
    const QList<char32_t> codePoints(raw.begin(), raw.end());
    auto begin = codePoints.cbegin();
    auto end = codePoints.cend();
    while (begin != end && isTrimmedSpace(*begin))
        ++begin;
    while (end != begin && isTrimmedSpace(*(end - 1)))
        --end;
    return fromCodePoints(collapsedSpaces(begin, end)).toLower();
}

QString comparableText(const QString &text)
{
    const QList<uint> raw = normalizedText(text).toUcs4();
    QList<char32_t> kept;
    kept.reserve(raw.size());
    for (const uint c : raw)
        if (isKeptForComparison(c))
            kept.append(c);
    return fromCodePoints(collapsedSpaces(kept.cbegin(), kept.cend()));
}

qsizetype characterCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

} // namespace orvanta

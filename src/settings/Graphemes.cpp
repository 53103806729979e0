#include "settings/Graphemes.h"

#include <QTextBoundaryFinder>

namespace orvanta {

std::vector<qsizetype> graphemeBoundaries(const QString &text)
{
    std::vector<qsizetype> boundaries;
    if (text.isEmpty())
        return boundaries;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    boundaries.push_back(0);
    for (qsizetype at = finder.toNextBoundary(); at != -1; at = finder.toNextBoundary())
        boundaries.push_back(at);
    return boundaries;
}

qsizetype graphemeCount(const QString &text)
{
    if (text.isEmpty())
        return 0;
    return qsizetype(graphemeBoundaries(text).size()) - 1;
}

QString firstGraphemes(const QString &text, qsizetype count)
{
    const auto boundaries = graphemeBoundaries(text);
    if (count + 1 >= qsizetype(boundaries.size()))
        return text;
    return text.left(boundaries[std::size_t(count)]);
}

} // namespace orvanta

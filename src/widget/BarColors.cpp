#include "widget/BarColors.h"

#include <QHash>
#include <QString>

#include <algorithm>
#include <cmath>

namespace orvanta {

namespace {

QList<QColor> build(const QList<QColor> &colors, int count)
{
    if (count <= 0)
        return {};
    if (colors.isEmpty())
        return QList<QColor>(count, QColor(Qt::white));
    // A single bar has no spread to place colours along: it takes the first one.
    if (colors.size() == 1 || count == 1)
        return QList<QColor>(count, colors.front());
    QList<QColor> out;
    out.reserve(count);
    const qsizetype last = colors.size() - 1;
    for (int i = 0; i < count; ++i) {
        const double p = double(i) / double(count - 1) * double(last);
        const auto lower = qsizetype(std::floor(p));
        const qsizetype upper = std::min(lower + 1, last);
        const double f = p - double(lower);
        // A colour without RGB components counts as white.
        const QColor a = colors[lower].isValid() ? colors[lower].toRgb() : QColor(Qt::white);
        const QColor b = colors[upper].isValid() ? colors[upper].toRgb() : QColor(Qt::white);
        auto mix = [f](float x, float y) { return float(x + f * (y - x)); };
        out.append(QColor::fromRgbF(mix(a.redF(), b.redF()), mix(a.greenF(), b.greenF()), mix(a.blueF(), b.blueF()),
                                    1.0f));
    }
    return out;
}

} // namespace

QList<QColor> barColors(const QList<QColor> &themeColors, int count)
{
    // Main thread only, like every view; the cache only grows, one entry per theme and count.
    static QHash<QString, QList<QColor>> cache;
    QString key = QString::number(count) + QLatin1Char(':');
    for (const QColor &c : themeColors)
        key += c.name(QColor::HexArgb);
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    return *cache.insert(key, build(themeColors, count));
}

} // namespace orvanta

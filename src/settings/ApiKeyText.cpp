#include "settings/ApiKeyText.h"

#include "narration/ApiKeyFormat.h"
#include "settings/Graphemes.h"

namespace orvanta {

namespace {

constexpr qsizetype kLongestFullyMaskedKey = 8;
constexpr qsizetype kShownEdgeCharacters = 4;
constexpr QChar kBullet(0x2022);

} // namespace

QString maskedAPIKey(const QString &key)
{
    if (key.isEmpty())
        return QStringLiteral("Not configured");
    const auto boundaries = graphemeBoundaries(key);
    const qsizetype count = qsizetype(boundaries.size()) - 1;
    if (count <= kLongestFullyMaskedKey)
        return QString(count, kBullet);
    const qsizetype headEnd = boundaries[std::size_t(kShownEdgeCharacters)];
    const qsizetype tailStart = boundaries[std::size_t(count - kShownEdgeCharacters)];
    return key.left(headEnd) + QString(kLongestFullyMaskedKey, kBullet) + key.mid(tailStart);
}

ApiKeyCheck checkTypedAPIKey(const QString &typed)
{
    ApiKeyCheck check;
    check.key = typed.trimmed();
    if (!check.key.isEmpty() && !ApiKeyFormat::isValid(check.key))
        check.refusal = QString::fromLatin1(ApiKeyFormat::kRefusal);
    return check;
}

} // namespace orvanta

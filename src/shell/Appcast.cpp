#include "shell/Appcast.h"

#include <QXmlStreamReader>

namespace orvanta {

namespace {

constexpr auto kThisPlatform = "linux";

bool isSparkle(const QXmlStreamReader &xml, const char *name)
{
    return xml.namespaceUri() == QLatin1String(Appcast::kSparkleNamespace) && xml.name() == QLatin1String(name);
}

QString sparkleAttribute(const QXmlStreamAttributes &attributes, const char *name)
{
    return attributes.value(QLatin1String(Appcast::kSparkleNamespace), QLatin1String(name)).toString().trimmed();
}

QUrl urlFrom(const QString &text)
{
    return QUrl(text.trimmed(), QUrl::StrictMode);
}

// Reads one <item>; the reader stands on its start element and ends on its end element.
std::optional<AppcastItem> readItem(QXmlStreamReader &xml)
{
    AppcastItem item;
    QUrl link;
    bool otherPlatform = false;
    while (xml.readNextStartElement()) {
        if (xml.namespaceUri().isEmpty() && xml.name() == QLatin1String("title")) {
            item.title = xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
        } else if (xml.namespaceUri().isEmpty() && xml.name() == QLatin1String("link")) {
            link = urlFrom(xml.readElementText(QXmlStreamReader::SkipChildElements));
        } else if (isSparkle(xml, "version")) {
            item.version = xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
        } else if (isSparkle(xml, "shortVersionString")) {
            item.shortVersion = xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
        } else if (isSparkle(xml, "releaseNotesLink")) {
            item.releaseNotes = urlFrom(xml.readElementText(QXmlStreamReader::SkipChildElements));
        } else if (xml.namespaceUri().isEmpty() && xml.name() == QLatin1String("enclosure")) {
            const QXmlStreamAttributes a = xml.attributes();
            const QString os = sparkleAttribute(a, "os");
            otherPlatform = !os.isEmpty() && os.compare(QLatin1String(kThisPlatform), Qt::CaseInsensitive) != 0;
            item.download = urlFrom(a.value(QLatin1String("url")).toString());
            if (const QString v = sparkleAttribute(a, "version"); !v.isEmpty())
                item.version = v;
            if (const QString v = sparkleAttribute(a, "shortVersionString"); !v.isEmpty())
                item.shortVersion = v;
            xml.skipCurrentElement();
        } else {
            xml.skipCurrentElement();
        }
    }
    if (item.version.isEmpty())
        item.version = item.shortVersion;
    if (item.shortVersion.isEmpty())
        item.shortVersion = item.version;
    if (item.download.isEmpty())
        item.download = link;
    if (item.version.isEmpty() || otherPlatform)
        return std::nullopt;
    return item;
}

} // namespace

std::optional<QList<AppcastItem>> Appcast::parse(const QByteArray &document, QString *error)
{
    QXmlStreamReader xml(document);
    QList<AppcastItem> items;
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("rss")) {
        if (error)
            *error = xml.hasError() ? xml.errorString() : QStringLiteral("it is not an RSS feed");
        return std::nullopt;
    }
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("channel")) {
            xml.skipCurrentElement();
            continue;
        }
        while (xml.readNextStartElement()) {
            if (xml.namespaceUri().isEmpty() && xml.name() == QLatin1String("item")) {
                if (auto item = readItem(xml))
                    items.append(*item);
            } else {
                xml.skipCurrentElement();
            }
        }
    }
    // Read to the end so that damage after the last item is noticed too.
    while (!xml.atEnd() && !xml.hasError())
        xml.readNext();
    if (xml.hasError()) {
        if (error)
            *error = QStringLiteral("%1 (line %2)").arg(xml.errorString()).arg(xml.lineNumber());
        return std::nullopt;
    }
    return items;
}

} // namespace orvanta

#pragma once

// The update feed: an RSS document whose items announce versions. An item's version and display
// version come from sparkle:version / sparkle:shortVersionString, as attributes of its enclosure or
// as elements of the item; its download is the enclosure's url (or the item's link), its release
// notes the sparkle:releaseNotesLink element. Only reading happens here; nothing is fetched.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace orvanta {

struct AppcastItem
{
    QString title;
    QString version; // compared with the running version
    QString shortVersion; // shown to the user; the version when the feed gives none
    QUrl download;
    QUrl releaseNotes;
};

class Appcast
{
public:
    static constexpr auto kSparkleNamespace = "http://www.andymatuschak.org/xml-namespaces/sparkle";

    // The items that carry a version and are meant for this platform (an enclosure marked for another
    // operating system is skipped); nullopt and the reason when the document is no readable RSS feed.
    static std::optional<QList<AppcastItem>> parse(const QByteArray &document, QString *error);
};

} // namespace orvanta

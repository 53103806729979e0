#include "narration/HistoryManager.h"

#include "platform/config/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>

#include <cmath>
#include <utility>

namespace orvanta {

namespace {

constexpr char kAudioFileSuffix[] = ".pcm";

// What was narrated is the user's alone: the folder and its files are closed to other local users.
constexpr QFileDevice::Permissions kFolderPermissions
    = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions kFilePermissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kOthersAndGroup = QFileDevice::ReadGroup | QFileDevice::WriteGroup
    | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

// Narrows a folder or file left readable by others (by an earlier version, or a copy).
void restrict(const QString &path, QFileDevice::Permissions permissions)
{
    if (QFile::permissions(path) & kOthersAndGroup)
        QFile::setPermissions(path, permissions);
}

// All five members are required; a record that lacks one, or whose id is no UUID (a stored string
// never becomes part of a file path), is not a session.
bool decodeSession(const QJsonValue &value, NarrationSession *session)
{
    if (!value.isObject())
        return false;
    const QJsonObject o = value.toObject();
    const QJsonValue id = o.value(QStringLiteral("id"));
    const QJsonValue text = o.value(QStringLiteral("text"));
    const QJsonValue voice = o.value(QStringLiteral("voice"));
    const QJsonValue timestamp = o.value(QStringLiteral("timestamp"));
    const QJsonValue duration = o.value(QStringLiteral("durationSeconds"));
    if (!id.isString() || !text.isString() || !voice.isString() || !timestamp.isDouble() || !duration.isDouble())
        return false;
    if (!std::isfinite(timestamp.toDouble()))
        return false;
    const auto uuid = parseUuid(id.toString());
    if (!uuid)
        return false;
    *session = {*uuid, text.toString(), voice.toString(), NarrationSession::timestampFromJson(timestamp.toDouble()),
                duration.toDouble()};
    return true;
}

} // namespace

HistoryManager::HistoryManager(QString folder, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_folder(std::move(folder))
    , m_clock(clock)
{
    load();
}

HistoryManager &HistoryManager::shared()
{
    static auto *manager = new HistoryManager;
    return *manager;
}

QString HistoryManager::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Orvanta/History");
}

void HistoryManager::setSessions(const QList<NarrationSession> &sessions)
{
    publish(sessions);
}

void HistoryManager::publish(QList<NarrationSession> sessions)
{
    m_sessions = std::move(sessions);
    Q_EMIT sessionsChanged();
}

QString HistoryManager::historyDirectory() const
{
    if (!QFileInfo::exists(m_folder)) {
        const QFileInfo folder(m_folder);
        QDir().mkpath(folder.absolutePath());
        QDir().mkdir(m_folder, kFolderPermissions);
    } else {
        restrict(m_folder, kFolderPermissions);
    }
    return m_folder;
}

QString HistoryManager::audioFilePath(const QUuid &id) const
{
    return historyDirectory() + QLatin1Char('/') + id.toString(QUuid::WithoutBraces).toUpper()
        + QLatin1String(kAudioFileSuffix);
}

void HistoryManager::addSession(const QString &text, const QString &voice, const QByteArray &audioData,
                                double duration)
{
    const NarrationSession session{QUuid::createUuid(), text, voice, m_clock.now(), duration};
    const QString path = audioFilePath(session.id);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate, kFilePermissions))
        return;
    restrict(path, kFilePermissions);
    const bool written = file.write(audioData) == audioData.size();
    file.close();
    if (!written || file.error() != QFileDevice::NoError) {
        QFile::remove(path);
        return;
    }

    auto sessions = m_sessions;
    sessions.prepend(session);
    publish(sessions);
    while (m_sessions.size() > kMaxSessions) {
        const NarrationSession oldest = m_sessions.constLast();
        sessions = m_sessions;
        sessions.removeLast();
        publish(sessions);
        QFile::remove(audioFilePath(oldest.id));
    }
    save();
}

void HistoryManager::clearAll()
{
    for (const NarrationSession &session : std::as_const(m_sessions))
        QFile::remove(audioFilePath(session.id));
    publish({});
    save();
}

void HistoryManager::deleteAudioFile(const NarrationSession &session)
{
    QFile::remove(audioFilePath(session.id));
}

void HistoryManager::save()
{
    SettingsFile::makePrivate();
    QJsonArray array;
    for (const NarrationSession &session : std::as_const(m_sessions))
        array.append(session.toJson());
    QSettings settings;
    settings.setValue(QLatin1String(kUserDefaultsKey), QJsonDocument(array).toJson(QJsonDocument::Compact));
    settings.sync();
}

void HistoryManager::load()
{
    // The record holds what was narrated: its file is closed to others before it is read or written.
    SettingsFile::makePrivate();
    const QString folderPath = historyDirectory();

    QSettings settings;
    const QVariant stored = settings.value(QLatin1String(kUserDefaultsKey));
    // A store that could not be read says nothing about which files are known: they stay.
    const bool storeRead = settings.status() == QSettings::NoError;
    QList<NarrationSession> present;
    if (stored.isValid()) {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(stored.toByteArray(), &error);
        if (error.error == QJsonParseError::NoError && doc.isArray()) {
            const QJsonArray array = doc.array();
            // Newest first: the first ten readable sessions with audio are the history, the rest is
            // past the cap. A damaged record costs only itself.
            for (auto it = array.begin(); it != array.end() && present.size() < kMaxSessions; ++it) {
                NarrationSession session;
                if (decodeSession(*it, &session) && QFileInfo::exists(audioFilePath(session.id)))
                    present.append(session);
            }
            publish(present);
            // Longer than the program ever writes: stored again as the ten kept, so that the next
            // start does not read the whole of it once more.
            if (array.size() > kMaxSessions)
                save();
        } else {
            publish(present);
        }
    }
    if (storeRead)
        removeUnnamedAudio(folderPath, present);
}

void HistoryManager::removeUnnamedAudio(const QString &folderPath, const QList<NarrationSession> &kept) const
{
    QSet<QString> named;
    for (const NarrationSession &session : kept)
        named.insert(session.idString() + QLatin1String(kAudioFileSuffix));
    const QDir folder(folderPath);
    for (const QString &name : folder.entryList({QLatin1String("*") + QLatin1String(kAudioFileSuffix)}, QDir::Files)) {
        const QString path = folder.filePath(name);
        if (!named.contains(name))
            QFile::remove(path);
        else
            // A file of an earlier version may be open to others.
            restrict(path, kFilePermissions);
    }
}

} // namespace orvanta

#pragma once

// The last ten narrations with their audio: the list is stored as JSON in the settings, the audio
// as one raw PCM file per narration in the history folder. Main thread only.

#include "narration/NarrationSession.h"
#include "platform/clock/Clock.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

namespace orvanta {

class HistoryManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QList<orvanta::NarrationSession> sessions READ sessions WRITE setSessions NOTIFY sessionsChanged)

public:
    static constexpr int kMaxSessions = 10;
    static constexpr char kUserDefaultsKey[] = "narrationHistory";

    // folder: where the audio files live; loads the stored list at once.
    explicit HistoryManager(QString folder = defaultFolder(), Clock &clock = Clock::system(),
                            QObject *parent = nullptr);
    static HistoryManager &shared();
    // "Orvanta/History" under the user's generic data folder.
    static QString defaultFolder();

    // Newest first. Setting the list publishes it but does not save it.
    const QList<NarrationSession> &sessions() const { return m_sessions; }
    void setSessions(const QList<NarrationSession> &sessions);

    // The history folder, created (with its parents) when nothing exists at its path.
    QString historyDirectory() const;
    // Where the audio of the session with this id lives; always a file directly inside the folder.
    QString audioFilePath(const QUuid &id) const;

    // Writes the audio file, then records the session at the front and keeps the newest ten.
    // Nothing is recorded when the file cannot be written.
    void addSession(const QString &text, const QString &voice, const QByteArray &audioData, double duration);
    void clearAll();
    // Removes the session's file only; the list and the stored record stay.
    void deleteAudioFile(const NarrationSession &session);
    void save();
    // Reads the stored list: the newest ten sessions that are readable and have their audio file.
    // Audio files that none of them names are removed.
    void load();

Q_SIGNALS:
    void sessionsChanged();

private:
    void publish(QList<NarrationSession> sessions);
    void removeUnnamedAudio(const QString &folderPath, const QList<NarrationSession> &kept) const;

    QString m_folder;
    Clock &m_clock;
    QList<NarrationSession> m_sessions;
};

} // namespace orvanta

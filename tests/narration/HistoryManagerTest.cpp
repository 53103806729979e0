#include "ManualTime.h"
#include "ScratchSettings.h"

#include "narration/HistoryManager.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace orvanta;

namespace {

QByteArray storedRecord()
{
    return QSettings().value(QLatin1String(HistoryManager::kUserDefaultsKey)).toByteArray();
}

QJsonArray storedArray()
{
    return QJsonDocument::fromJson(storedRecord()).array();
}

void store(const QByteArray &record)
{
    QSettings settings;
    settings.setValue(QLatin1String(HistoryManager::kUserDefaultsKey), record);
    settings.sync();
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &data = "pcm")
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

class HistoryManagerTest : public ::testing::Test
{
protected:
    QString folder() const { return m_root.path() + QStringLiteral("/Orvanta/History"); }
    QStringList filesInFolder() const { return QDir(folder()).entryList(QDir::Files, QDir::Name); }

    test::ScratchSettings m_settings;
    QTemporaryDir m_root;
    test::ManualTime m_time;
};

} // namespace

TEST_F(HistoryManagerTest, AddSessionWritesTheAudioAndStoresTheRecord)
{
    HistoryManager history(folder(), m_time);
    QSignalSpy changed(&history, &HistoryManager::sessionsChanged);
    const QByteArray pcm("\x01\x02\x03\x04\x05", 5);
    history.addSession(QStringLiteral("  Hello, world.\n"), QStringLiteral("nova"), pcm, 0.0000625);

    ASSERT_EQ(history.sessions().size(), 1);
    const NarrationSession &s = history.sessions().first();
    EXPECT_EQ(s.text, QStringLiteral("  Hello, world.\n"));
    EXPECT_EQ(s.voice, QStringLiteral("nova"));
    EXPECT_EQ(s.timestamp, m_time.now());
    EXPECT_EQ(s.durationSeconds, 0.0000625);
    EXPECT_EQ(changed.count(), 1);

    // The file is named by the upper-case id and holds the bytes unchanged.
    EXPECT_EQ(filesInFolder(), QStringList{s.idString() + QStringLiteral(".pcm")});
    EXPECT_EQ(s.idString(), s.idString().toUpper());
    EXPECT_EQ(readFile(history.audioFilePath(s.id)), pcm);

    const QJsonArray stored = storedArray();
    ASSERT_EQ(stored.size(), 1);
    const QJsonObject o = stored.first().toObject();
    EXPECT_EQ(o.keys(), (QStringList{"durationSeconds", "id", "text", "timestamp", "voice"}));
    EXPECT_EQ(o.value("id").toString(), s.idString());
    // Seconds since 2001-01-01 00:00:00 UTC.
    const double expected = double(QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC).msecsTo(m_time.now())) / 1000;
    EXPECT_DOUBLE_EQ(o.value("timestamp").toDouble(), expected);

    // A second manager reads back the same session.
    HistoryManager reloaded(folder(), m_time);
    EXPECT_EQ(reloaded.sessions(), history.sessions());
}

TEST_F(HistoryManagerTest, KeepsTheNewestTenAndDeletesTheOldestFile)
{
    HistoryManager history(folder(), m_time);
    for (int i = 0; i < 10; ++i) {
        history.addSession(QStringLiteral("same text"), QStringLiteral("marin"), QByteArray(2, char(i)), i);
        m_time.advance(std::chrono::seconds(1));
    }
    const NarrationSession oldest = history.sessions().last();
    EXPECT_EQ(oldest.durationSeconds, 0);
    QSignalSpy changed(&history, &HistoryManager::sessionsChanged);

    history.addSession(QStringLiteral("eleventh"), QStringLiteral("marin"), "xx", 10);
    ASSERT_EQ(history.sessions().size(), HistoryManager::kMaxSessions);
    EXPECT_EQ(history.sessions().first().text, QStringLiteral("eleventh"));
    EXPECT_EQ(history.sessions().last().durationSeconds, 1);
    EXPECT_FALSE(QFile::exists(history.audioFilePath(oldest.id)));
    EXPECT_EQ(filesInFolder().size(), 10);
    EXPECT_EQ(storedArray().size(), 10);
    EXPECT_EQ(changed.count(), 2); // the insertion, then the trim

    // The same text narrated twice is two sessions.
    EXPECT_NE(history.sessions()[1].id, history.sessions()[2].id);
    EXPECT_EQ(history.sessions()[1].text, history.sessions()[2].text);
}

TEST_F(HistoryManagerTest, AFailedAudioWriteRecordsNothing)
{
    // The folder cannot exist: a file stands where its parent should be.
    writeFile(m_root.path() + QStringLiteral("/Orvanta"));
    HistoryManager history(folder(), m_time);
    history.addSession(QStringLiteral("text"), QStringLiteral("marin"), "pcm", 1);
    EXPECT_TRUE(history.sessions().isEmpty());
    EXPECT_FALSE(QSettings().contains(QLatin1String(HistoryManager::kUserDefaultsKey)));
}

TEST_F(HistoryManagerTest, LoadingKeepsOnlySessionsWhoseFileExists)
{
    {
        HistoryManager history(folder(), m_time);
        history.addSession(QStringLiteral("kept"), QStringLiteral("marin"), "aa", 1);
        history.addSession(QStringLiteral("removed outside"), QStringLiteral("marin"), "bb", 1);
        QFile::remove(history.audioFilePath(history.sessions().first().id));
    }
    HistoryManager history(folder(), m_time);
    ASSERT_EQ(history.sessions().size(), 1);
    EXPECT_EQ(history.sessions().first().text, QStringLiteral("kept"));
    // Loading saves nothing: the record still names both until the next save.
    EXPECT_EQ(storedArray().size(), 2);
    history.save();
    EXPECT_EQ(storedArray().size(), 1);
}

namespace {

QJsonObject record(const QString &id, const QString &text)
{
    return QJsonObject{{"id", id}, {"text", text}, {"voice", "marin"}, {"timestamp", 1.5}, {"durationSeconds", 2}};
}

QStringList sorted(QStringList names)
{
    names.sort();
    return names;
}

QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

TEST_F(HistoryManagerTest, ADamagedRecordCostsOnlyItselfAndItsFile)
{
    QDir().mkpath(folder());
    const QString first = newId(), damaged = newId(), last = newId();
    QJsonObject broken = record(damaged, QStringLiteral("broken"));
    broken.insert(QStringLiteral("durationSeconds"), QStringLiteral("12")); // a string where a number belongs
    QJsonObject missingKey = record(newId(), QStringLiteral("no voice"));
    missingKey.remove(QStringLiteral("voice"));
    const QJsonArray array{record(first, QStringLiteral("first")), broken, QJsonValue(42), missingKey,
                           record(last, QStringLiteral("last"))};
    store(QJsonDocument(array).toJson(QJsonDocument::Compact));
    for (const QString &id : {first, damaged, last})
        writeFile(folder() + QLatin1Char('/') + id + QStringLiteral(".pcm"));

    HistoryManager history(folder(), m_time);
    ASSERT_EQ(history.sessions().size(), 2);
    EXPECT_EQ(history.sessions()[0].text, QStringLiteral("first"));
    EXPECT_EQ(history.sessions()[1].text, QStringLiteral("last"));
    // The damaged record's audio is nothing the program can list or clear: it goes with it.
    EXPECT_EQ(filesInFolder(), sorted({first + ".pcm", last + ".pcm"}));
    // Loading saves nothing; the next save keeps the two.
    EXPECT_EQ(storedArray(), array);
    history.save();
    EXPECT_EQ(storedArray().size(), 2);
}

TEST_F(HistoryManagerTest, AudioThatNoRecordNamesIsRemovedAtLoad)
{
    struct Case
    {
        const char *name;
        QByteArray record; // stored under the key; empty: no record at all
        int sessions;
    };
    const QString kept = newId();
    const QByteArray one = QJsonDocument(QJsonArray{record(kept, "kept")}).toJson(QJsonDocument::Compact);
    const Case cases[] = {
        {"beside a readable record", one, 1},
        {"a record that is not JSON", "not json", 0},
        {"no record", QByteArray(), 0},
    };
    for (const Case &c : cases) {
        QSettings().clear();
        if (!c.record.isEmpty())
            store(c.record);
        QDir().mkpath(folder());
        const QString orphan = newId() + QStringLiteral(".pcm");
        for (const QString &name : {kept + ".pcm", orphan, QStringLiteral("left-by-a-crash.pcm")})
            writeFile(folder() + QLatin1Char('/') + name);
        writeFile(folder() + QStringLiteral("/notes.txt")); // not audio of the history
        QDir().mkpath(folder() + QStringLiteral("/sub.pcm"));

        HistoryManager history(folder(), m_time);
        EXPECT_EQ(history.sessions().size(), c.sessions) << c.name;
        QStringList expected{QStringLiteral("notes.txt")};
        if (c.sessions == 1)
            expected.append(kept + ".pcm");
        EXPECT_EQ(filesInFolder(), sorted(expected)) << c.name;
        EXPECT_TRUE(QFileInfo(folder() + QStringLiteral("/sub.pcm")).isDir()) << c.name;

        // Clear All now leaves no audio behind.
        history.clearAll();
        EXPECT_EQ(filesInFolder(), QStringList{QStringLiteral("notes.txt")}) << c.name;
    }
}

TEST_F(HistoryManagerTest, TheTenSessionCapHoldsAtLoad)
{
    // A record longer than the program ever writes, newest first, every session with its audio.
    QDir().mkpath(folder());
    QJsonArray array;
    QStringList ids;
    for (int i = 0; i < 25; ++i) {
        ids.append(newId());
        array.append(record(ids.last(), QString::number(i)));
        writeFile(folder() + QLatin1Char('/') + ids.last() + QStringLiteral(".pcm"));
    }
    // The second newest lost its audio: the eleventh takes its place.
    QFile::remove(folder() + QLatin1Char('/') + ids[1] + QStringLiteral(".pcm"));
    store(QJsonDocument(array).toJson(QJsonDocument::Compact));

    HistoryManager history(folder(), m_time);
    ASSERT_EQ(history.sessions().size(), HistoryManager::kMaxSessions);
    QStringList texts, files;
    for (const NarrationSession &s : history.sessions()) {
        texts.append(s.text);
        files.append(s.idString() + QStringLiteral(".pcm"));
    }
    EXPECT_EQ(texts, (QStringList{"0", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    EXPECT_EQ(filesInFolder(), sorted(files));
    // The overlong record is not read whole again at the next start.
    EXPECT_EQ(storedArray().size(), HistoryManager::kMaxSessions);

    history.addSession(QStringLiteral("new"), QStringLiteral("marin"), "pcm", 1);
    EXPECT_EQ(history.sessions().size(), HistoryManager::kMaxSessions);
    EXPECT_EQ(storedArray().size(), HistoryManager::kMaxSessions);
    EXPECT_EQ(filesInFolder().size(), HistoryManager::kMaxSessions);
}

TEST_F(HistoryManagerTest, TheSettingsFileThatHoldsTheTextsIsTheUsersAlone)
{
    const mode_t savedMask = ::umask(022);
    const QString file = QSettings().fileName();
    const QString settingsFolder = QFileInfo(file).absolutePath();
    const auto mode = [](const QString &path) {
        struct stat info{};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 07777u;
    };
    struct Case
    {
        const char *name;
        mode_t folderBefore; // 0: neither exists
        mode_t fileBefore;
    };
    const Case cases[] = {
        {"left open by an earlier version", 0755, 0644},
        {"open to everybody", 0777, 0666},
        {"made by the first start", 0, 0},
    };
    for (const Case &c : cases) {
        QFile::remove(file);
        QDir(settingsFolder).removeRecursively();
        if (c.folderBefore) {
            store("[]");
            ASSERT_EQ(::chmod(QFile::encodeName(settingsFolder).constData(), c.folderBefore), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), c.fileBefore), 0);
        }
        {
            HistoryManager history(folder(), m_time);
            EXPECT_EQ(mode(settingsFolder), 0700u) << c.name;
            EXPECT_EQ(mode(file), 0600u) << c.name;
            // Every save replaces the file; the new one is as closed as the old.
            history.addSession(QStringLiteral("a private text"), QStringLiteral("marin"), "pcm", 1);
        }
        EXPECT_TRUE(QSettings().contains(QLatin1String(HistoryManager::kUserDefaultsKey))) << c.name;
        EXPECT_EQ(mode(file), 0600u) << c.name;
        EXPECT_EQ(mode(settingsFolder), 0700u) << c.name;
    }
    ::umask(savedMask);
}

TEST_F(HistoryManagerTest, UnreadableRecordsGiveAnEmptyList)
{
    const char *const records[] = {
        "not json",
        "{}",
        R"([{"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","text":"t","voice":"v","timestamp":1}])",
        R"([{"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","text":"t","voice":"v","timestamp":"x","durationSeconds":1}])",
    };
    for (const char *record : records) {
        store(record);
        QDir().mkpath(folder());
        writeFile(folder() + QStringLiteral("/6F9619FF-8B86-D011-B42D-00C04FC964FF.pcm"));
        HistoryManager history(folder(), m_time);
        EXPECT_TRUE(history.sessions().isEmpty()) << record;
        // The unreadable record stays until the next save replaces it.
        EXPECT_EQ(storedRecord(), QByteArray(record));
    }
}

TEST_F(HistoryManagerTest, NoRecordStartsEmptyAndWritesNothing)
{
    HistoryManager history(folder(), m_time);
    EXPECT_TRUE(history.sessions().isEmpty());
    EXPECT_TRUE(QSettings().allKeys().isEmpty());
}

TEST_F(HistoryManagerTest, StoredIdsNeverNameFilesOutsideTheFolder)
{
    // A file beside the folder that a crafted id would point at.
    QDir().mkpath(folder());
    const QString victim = m_root.path() + QStringLiteral("/Orvanta/victim.pcm");
    writeFile(victim);
    const QString lower = QStringLiteral("6f9619ff-8b86-d011-b42d-00c04fc964ff");
    writeFile(folder() + QLatin1Char('/') + lower.toUpper() + QStringLiteral(".pcm"));

    const auto record = [](const QString &id) {
        return QJsonObject{{"id", id}, {"text", "t"}, {"voice", "v"}, {"timestamp", 1.5}, {"durationSeconds", 2}};
    };
    QJsonArray array{record(QStringLiteral("../victim")), record(lower), record(QStringLiteral("{") + lower + "}"),
                     record(lower + QStringLiteral("\n")), record(QStringLiteral("/tmp/x"))};
    store(QJsonDocument(array).toJson());

    HistoryManager history(folder(), m_time);
    // Only the real UUID survives; its file name comes from the parsed id, in upper case.
    ASSERT_EQ(history.sessions().size(), 1);
    EXPECT_EQ(history.sessions().first().idString(), lower.toUpper());

    // Clear All then deletes inside the folder only.
    history.clearAll();
    EXPECT_TRUE(QFile::exists(victim));
    EXPECT_TRUE(filesInFolder().isEmpty());
}

TEST_F(HistoryManagerTest, ClearAllAndDeletingOneSession)
{
    HistoryManager history(folder(), m_time);
    history.clearAll();
    EXPECT_EQ(storedRecord(), QByteArray("[]"));

    history.addSession(QStringLiteral("one"), QStringLiteral("marin"), "11", 1);
    history.addSession(QStringLiteral("two"), QStringLiteral("marin"), "22", 2);
    history.addSession(QStringLiteral("three"), QStringLiteral("marin"), "33", 3);

    // As the settings window deletes one session: remove it from the list, delete its file, save.
    const NarrationSession two = history.sessions()[1];
    auto sessions = history.sessions();
    sessions.removeIf([&](const NarrationSession &s) { return s.id == two.id; });
    history.setSessions(sessions);
    history.deleteAudioFile(two);
    history.save();
    EXPECT_EQ(history.sessions().size(), 2);
    EXPECT_FALSE(QFile::exists(history.audioFilePath(two.id)));
    EXPECT_EQ(storedArray().size(), 2);
    history.deleteAudioFile(two); // already gone: nothing changes
    EXPECT_EQ(filesInFolder().size(), 2);

    QSignalSpy changed(&history, &HistoryManager::sessionsChanged);
    history.clearAll();
    EXPECT_TRUE(history.sessions().isEmpty());
    EXPECT_TRUE(filesInFolder().isEmpty());
    EXPECT_EQ(storedRecord(), QByteArray("[]"));
    EXPECT_EQ(changed.count(), 1);
}

TEST(NarrationSession, FormattedDurationUsesWholeSeconds)
{
    struct Case
    {
        double seconds;
        const char *text;
    };
    const Case cases[] = {{0, "0s"},        {0.4, "0s"},        {59.9, "59s"},   {60, "1m 0s"},
                          {90.5, "1m 30s"}, {3600, "60m 0s"},   {-4, "0s"},      {NAN, "0s"}};
    for (const Case &c : cases) {
        NarrationSession s;
        s.durationSeconds = c.seconds;
        EXPECT_EQ(s.formattedDuration().toStdString(), c.text) << c.seconds;
    }
}

TEST_F(HistoryManagerTest, TheFolderAndItsFilesAreOpenToTheUserAlone)
{
    // A permissive umask, as many desktops have.
    const mode_t savedMask = ::umask(022);
    const auto userOnlyFolder = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    const auto userOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const auto permissions = [](const QString &path) {
        // The owner's bits and everybody else's; Qt adds the user's own as well.
        return QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    };
    {
        HistoryManager history(folder(), m_time);
        history.addSession(QStringLiteral("private"), QStringLiteral("marin"), "pcm", 1);
        EXPECT_EQ(permissions(folder()), userOnlyFolder);
        EXPECT_EQ(permissions(history.audioFilePath(history.sessions().first().id)), userOnlyFile);
    }

    // What an earlier version left open to others is closed at the next start.
    const auto open = QFileDevice::ReadGroup | QFileDevice::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(folder(), userOnlyFolder | open | QFileDevice::ExeGroup | QFileDevice::ExeOther));
    for (const QString &name : filesInFolder())
        ASSERT_TRUE(QFile::setPermissions(folder() + QLatin1Char('/') + name, userOnlyFile | open));
    writeFile(folder() + QStringLiteral("/00000000-0000-0000-0000-000000000000.pcm"));
    ASSERT_TRUE(QFile::setPermissions(folder() + QStringLiteral("/00000000-0000-0000-0000-000000000000.pcm"),
                                      userOnlyFile | open));
    HistoryManager reopened(folder(), m_time);
    EXPECT_EQ(permissions(folder()), userOnlyFolder);
    for (const QString &name : filesInFolder())
        EXPECT_EQ(permissions(folder() + QLatin1Char('/') + name), userOnlyFile) << name.toStdString();
    ::umask(savedMask);
}

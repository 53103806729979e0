// Time the history takes to load on the GUI thread at start, from a stored record far longer than
// the program writes (records of an earlier version, or a damaged settings file).
//
//   history_load_bench [RECORDS]   default 200000 records, the first ten with their audio

#include "narration/HistoryManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>
#include <QUuid>

#include <chrono>
#include <cstdio>

using namespace orvanta;

namespace {

constexpr int kDefaultRecords = 200000;
constexpr int kRuns = 5;

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication::setOrganizationName(QStringLiteral("OrvantaBench"));
    QCoreApplication::setApplicationName(QStringLiteral("OrvantaBench"));
    QCoreApplication app(argc, argv);
    const int records = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : kDefaultRecords;

    QTemporaryDir dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    const QString folder = dir.path() + QStringLiteral("/History");
    QDir().mkpath(folder);
    const QString text = QStringLiteral("A paragraph of selected text, read aloud some time ago. ").repeated(4);
    for (int run = 0; run < kRuns; ++run) {
        QJsonArray array;
        for (int i = 0; i < records; ++i) {
            const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
            array.append(QJsonObject{{"id", id}, {"text", text}, {"voice", "marin"}, {"timestamp", 1.0e8 + i},
                                     {"durationSeconds", 12.5}});
            if (i < HistoryManager::kMaxSessions) {
                QFile audio(folder + QLatin1Char('/') + id + QStringLiteral(".pcm"));
                if (audio.open(QIODevice::WriteOnly))
                    audio.write(QByteArray(4800, '\0'));
            }
        }
        {
            QSettings settings;
            settings.setValue(QLatin1String(HistoryManager::kUserDefaultsKey),
                              QJsonDocument(array).toJson(QJsonDocument::Compact));
        }
        const auto start = std::chrono::steady_clock::now();
        HistoryManager history(folder);
        const auto elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start);
        std::printf("load of %d records: %.0f ms, %lld sessions\n", records, elapsed.count(),
                    static_cast<long long>(history.sessions().size()));
        history.clearAll();
    }
    return 0;
}

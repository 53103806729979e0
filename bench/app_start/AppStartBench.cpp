// Start of the program: from launch to its tray icon shown by the tray host (the program reports
// the moment its icon has a place), and its resident memory once it has been idle for a while.
// Runs on the services of scripts/bench (display with window manager and tray host, sound server,
// keyring), with an own key stored so the launch goes straight to the setup.

#include "../BenchProgram.h"

#include "account/KeychainHelper.h"
#include "platform/secrets/LibsecretStore.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

using namespace orvanta;
using namespace orvanta::bench;
using namespace std::chrono_literals;

namespace {

constexpr int kRuns = 10;
constexpr auto kIdleBeforeMemory = 3s;
const QString kService = QStringLiteral("bench.orvanta.start");

double residentMegabytes(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    LibsecretStore store;
    KeychainHelper keychain(store, kService);
    // Stored before the program reads the keyring at its start.
    const Task<bool> saved = keychain.saveAsync(QStringLiteral("sk-bench-0123456789"), KeychainKey::openAIKey);
    if (!test::waitFor(saved) || !saved.result()) {
        std::fprintf(stderr, "no secret service: run through scripts/bench app_start\n");
        return 1;
    }

    std::vector<double> starts;
    std::vector<double> memory;
    for (int run = 0; run <= kRuns; ++run) {
        BenchProgram program(kService);
        program.start();
        const double ms = program.waitForLine("orvanta: tray icon shown");
        if (ms < 0) {
            std::fprintf(stderr, "the tray icon never showed (is a tray host running?):\n%s\n",
                         program.stderrText().constData());
            return 1;
        }
        spinUntil([] { return false; }, kIdleBeforeMemory);
        const double mb = residentMegabytes(program.pid());
        if (run == 0)
            continue; // warm-up: first start fills the disk cache
        starts.push_back(ms);
        memory.push_back(mb);
    }
    test::waitFor(keychain.removeAsync(KeychainKey::openAIKey));

    std::printf("launch to tray icon shown, %d runs: median %.1f ms, worst %.1f ms (target under 300 ms)\n", kRuns,
                median(starts), worst(starts));
    std::printf("resident memory idle after start: median %.1f MB, worst %.1f MB (target under 80 MB)\n",
                median(memory), worst(memory));
    return 0;
}

// From the trigger hotkey to sound: the program under the services of scripts/bench reads a selection
// in another program aloud, with speech from the loopback fake at real-time pace (9600 bytes every
// 200 ms). Measured from the XTest press of the trigger's key to the first frame above silence on the
// null sink's monitor, minus the time the fake took to send the first 28800 bytes (playback starts
// at the third piece) and, where the capture still copies (the selection's program does not offer
// the X PRIMARY selection), minus its fixed 0.1 s copy wait: the program's own overhead, the sound
// server's start latency included.
//
// hotkey_to_sound_bench gnome: the same in the headless GNOME Wayland session of scripts/bench, with
// a Wayland-native GTK window holding the selection and the trigger pressed through mutter's remote
// desktop; GNOME runs the program's keybinding, `orvanta --hotkey trigger`, which hands the press
// over. Both modes also time that handover alone: from the start of `orvanta --hotkey stop` to the
// running program's handler.
// hotkey_to_sound_bench kde: the same in the headless KDE Plasma session of scripts/bench: the
// selection in a GTK window native on Wayland, the trigger pressed through KWin's fake input and
// reported by kglobalaccel, the selection read through data-control.

#include "../BenchProgram.h"

#include "DesktopSession.h"
#include "FakeSpeechServer.h"
#include "GtkTestWindow.h"
#include "KWinFakeInput.h"
#include "RemoteDesktopInput.h"
#include "SinkMonitor.h"
#include "account/KeychainHelper.h"
#include "narration/TextCaptureManager.h"
#include "platform/secrets/LibsecretStore.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QSettings>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

using namespace orvanta;
using namespace orvanta::bench;
using namespace std::chrono_literals;
using Steady = std::chrono::steady_clock;

namespace {

constexpr int kRuns = 20;
constexpr std::size_t kPieceBytes = 9600;
constexpr auto kPiecePacing = 200ms;
constexpr std::size_t kStartBytes = 28800;
constexpr std::size_t kSpeechBytes = 48000;
constexpr int kSoundThreshold = 1000;
// How long after the press the monitor is searched for the first sound.
constexpr auto kListenWindow = 1500ms;
const QString kService = QStringLiteral("bench.orvanta.hotkey");
const QString kSelection = QStringLiteral("How quickly does this sentence begin to sound?");
// gsd-media-keys grabs a new binding a moment after it was written: the warm-up press is retried.
constexpr int kWarmUpAttempts = 10;
constexpr auto kHandOverWait = 2s;
constexpr int kCommandRuns = 20;
// Alt+Super+D as kglobalaccel stores it.
constexpr int kTriggerKey = 0x08000000 | 0x10000000 | 0x44;

double msBetween(Steady::time_point a, Steady::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// The trigger (Alt+Super+D) pressed and released through XTest; returns the moment of the key press
// on the sink monitor's clock.
std::int64_t pressTrigger(Display *display)
{
    const KeyCode super = XKeysymToKeycode(display, XK_Super_L);
    const KeyCode alt = XKeysymToKeycode(display, XK_Alt_L);
    const KeyCode s = XKeysymToKeycode(display, XK_d);
    XTestFakeKeyEvent(display, super, True, 0);
    XTestFakeKeyEvent(display, alt, True, 0);
    XSync(display, False);
    XTestFakeKeyEvent(display, s, True, 0);
    XSync(display, False);
    const std::int64_t pressed = test::nowNs();
    XTestFakeKeyEvent(display, s, False, 0);
    XTestFakeKeyEvent(display, alt, False, 0);
    XTestFakeKeyEvent(display, super, False, 0);
    XSync(display, False);
    return pressed;
}

// The monotonic time of the program's last report of a handed-over press, from its stderr.
std::optional<std::int64_t> lastHandOver(const QByteArray &stderrText, const QByteArray &name)
{
    const QRegularExpression line(QStringLiteral("orvanta: hotkey %1 at (\\d+)").arg(QString::fromLatin1(name)));
    std::optional<std::int64_t> at;
    auto it = line.globalMatch(QString::fromUtf8(stderrText));
    while (it.hasNext())
        at = it.next().captured(1).toLongLong();
    return at;
}

// The trigger through KWin's fake input: the moment KWin has taken the D key's press.
std::int64_t pressTrigger(test::KWinFakeInput &input)
{
    const auto super = *test::KWinFakeInput::evdevCode("super");
    const auto alt = *test::KWinFakeInput::evdevCode("alt");
    const auto d = *test::KWinFakeInput::evdevCode("d");
    input.key(super, true);
    input.key(alt, true);
    input.key(d, true);
    const std::int64_t pressed = test::nowNs();
    input.key(d, false);
    input.key(alt, false);
    input.key(super, false);
    return pressed;
}

bool triggerIsSet(const QDBusConnection &bus)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.kde.kglobalaccel"),
        QStringLiteral("/kglobalaccel"), QStringLiteral("org.kde.KGlobalAccel"), QStringLiteral("shortcut"));
    call.setArguments({ QStringList { QStringLiteral("orvanta"), QStringLiteral("trigger"), QString(), QString() } });
    const QDBusMessage reply = bus.call(call);
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
        && qdbus_cast<QList<int>>(reply.arguments().constFirst()) == QList<int> { kTriggerKey };
}

} // namespace

int main(int argc, char **argv)
{
    const bool gnome = argc > 1 && std::strcmp(argv[1], "gnome") == 0;
    const bool kde = argc > 1 && std::strcmp(argv[1], "kde") == 0;
    const test::DesktopSession session = kde ? test::DesktopSession::kde() : test::DesktopSession::gnome();
    if ((gnome || kde) && !session.isPresent()) {
        std::fprintf(stderr, "%s\n", qPrintable(session.missingReason()));
        return 1;
    }
    if (gnome) {
        // A program of that session: its bus and keyring, its XWayland display.
        const QProcessEnvironment env = session.fileEnvironment();
        for (const QString &name : env.keys())
            qputenv(name.toLocal8Bit().constData(), env.value(name).toLocal8Bit());
    }
    QCoreApplication app(argc, argv);
    std::unique_ptr<test::KWinFakeInput> kwin;
    if (kde) {
        // The program and its key live on the session's bus, with the session's keyring.
        qputenv("DBUS_SESSION_BUS_ADDRESS", session.value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")).toUtf8());
        kwin = std::make_unique<test::KWinFakeInput>(session.waylandSocket().toStdString());
        // The seat gets its keyboard with the first key from it.
        if (!kwin->isReady() || !kwin->pressCombination("shift")) {
            std::fprintf(stderr, "KWin offers no fake input\n");
            return 1;
        }
    }
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no X display: run through scripts/bench hotkey_to_sound\n");
        return 1;
    }
    LibsecretStore store;
    KeychainHelper keychain(store, kService);
    // Stored before the program reads the keyring at its start.
    const Task<bool> saved = keychain.saveAsync(QStringLiteral("sk-bench-0123456789"), KeychainKey::openAIKey);
    if (!test::waitFor(saved) || !saved.result()) {
        std::fprintf(stderr, "no secret service: run through scripts/bench hotkey_to_sound\n");
        return 1;
    }

    test::FakeSpeechServer speech;
    QProcessEnvironment extra = kde ? session.programVariables() : QProcessEnvironment();
    extra.insert(QStringLiteral("ORVANTA_OPENAI_URL"), QString::fromStdString(speech.baseUrl()));
    if (gnome) {
        // The session's folders: GNOME's commands find the program's socket there.
        const QString config = session.value(QStringLiteral("XDG_CONFIG_HOME"));
        QDir().mkpath(config + QStringLiteral("/Orvanta"));
        QSettings settings(config + QStringLiteral("/Orvanta/Orvanta.conf"), QSettings::IniFormat);
        settings.clear();
        settings.setValue(QStringLiteral("hasCompletedOnboarding"), true);
        for (const char *name : {"XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"})
            extra.insert(QLatin1String(name), session.value(QLatin1String(name)));
    }
    // Where `orvanta --hotkey` finds the program's socket.
    QTemporaryDir runtime;
    if (!gnome) {
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        extra.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    }
    QProcessEnvironment commandEnv = QProcessEnvironment::systemEnvironment();
    commandEnv.insert(QStringLiteral("XDG_RUNTIME_DIR"), extra.value(QStringLiteral("XDG_RUNTIME_DIR")));
    BenchProgram program(kService, extra);
    program.start();
    if (program.waitForLine("orvanta: ready") < 0) {
        std::fprintf(stderr, "the program did not start:\n%s\n", program.stderrText().constData());
        return 1;
    }

    if (kde) {
        const QDBusConnection bus = QDBusConnection::connectToBus(
            session.value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")), QStringLiteral("kde"));
        if (!spinUntil([&] { return triggerIsSet(bus); }, 20s)) {
            std::fprintf(stderr, "the trigger is not set in kglobalaccel:\n%s\n", program.stderrText().constData());
            return 1;
        }
    }

    QProcess field;
    std::unique_ptr<test::GtkTestWindow> waylandField;
    std::unique_ptr<test::RemoteDesktopInput> remoteDesktop;
    if (gnome || kde) {
        waylandField = std::make_unique<test::GtkTestWindow>(
            session.environment(), test::GtkTestWindow::Options { .text = kSelection, .maximised = true });
        if (gnome)
            remoteDesktop
                = std::make_unique<test::RemoteDesktopInput>(session.value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")));
        if (!waylandField->waitUntilReady() || (remoteDesktop && !remoteDesktop->isReady())) {
            std::fprintf(stderr, "the Wayland window or the remote desktop is not there: %s %s\n",
                         qPrintable(waylandField->errors()), remoteDesktop ? qPrintable(remoteDesktop->error()) : "");
            return 1;
        }
    } else {
        field.start(QStringLiteral(CAPTURE_HELPER),
                    {QStringLiteral("field"), kSelection, QStringLiteral("0"), QString::number(kSelection.size())});
        QByteArray fieldOutput;
        if (!spinUntil([&] { return (fieldOutput += field.readAllStandardOutput()).contains("ready\n"); }, 20s)) {
            std::fprintf(stderr, "the selection's window did not get the focus\n");
            return 1;
        }
    }
    const std::vector<std::uint32_t> chord{test::RemoteDesktopInput::keysym(QStringLiteral("Super_L")),
                                           test::RemoteDesktopInput::keysym(QStringLiteral("Alt_L")),
                                           test::RemoteDesktopInput::keysym(QStringLiteral("d"))};
    const auto press = [&]() -> std::int64_t {
        if (kde)
            return pressTrigger(*kwin);
        if (!gnome)
            return pressTrigger(display);
        // Timed from the key that completes the combination, as on the other paths: the modifiers'
        // round trips to mutter before it are the input tool's, not a keyboard's.
        remoteDesktop->key(chord[0], true);
        remoteDesktop->key(chord[1], true);
        const std::int64_t at = test::nowNs();
        remoteDesktop->key(chord[2], true);
        remoteDesktop->key(chord[2], false);
        remoteDesktop->key(chord[1], false);
        remoteDesktop->key(chord[0], false);
        return at;
    };
    if (gnome) {
        bool handed = false;
        for (int attempt = 0; attempt < kWarmUpAttempts && !handed; ++attempt) {
            press();
            handed = spinUntil([&] { return lastHandOver(program.stderrText(), "trigger").has_value(); },
                               kHandOverWait);
        }
        if (!handed) {
            std::fprintf(stderr, "GNOME did not run the keybinding:\n%s\n", program.stderrText().constData());
            return 1;
        }
        spinUntil([] { return false; }, 2000ms); // the warm-up narration plays out
    }
    test::SinkMonitor monitor;
    if (!monitor.start("test")) {
        std::fprintf(stderr, "the null sink's monitor cannot be recorded\n");
        return 1;
    }

    std::vector<double> totals;
    std::vector<double> overheads;
    // The capture reads the PRIMARY selection when its program offers one; only a copy waits.
    const double copyWaitMs = double(TextCaptureManager::kCopyWait.count());
    int copiedRuns = 0;
    for (int run = 0; run <= kRuns; ++run) {
        std::mutex mutex;
        std::optional<Steady::time_point> firstPiece;
        std::optional<Steady::time_point> startBytes;
        speech.streamPcmInPieces(test::SpeechEndpoint::OpenAi, test::sinePcm(kSpeechBytes, 440.0, 0.5), kPieceBytes,
                                 kPiecePacing, [&](std::size_t sent) {
                                     const std::lock_guard lock(mutex);
                                     if (!firstPiece)
                                         firstPiece = Steady::now();
                                     if (sent >= kStartBytes && !startBytes)
                                         startBytes = Steady::now();
                                 });
        spinUntil([] { return false; }, 300ms); // silence before the press
        // No synthetic copy is ever sent in a Wayland session.
        const bool copies = !gnome && !kde && XGetSelectionOwner(display, XA_PRIMARY) == None;
        const std::int64_t pressed = press();
        const std::optional<std::int64_t> sound = monitor.firstLoud(pressed, kSoundThreshold, kListenWindow);
        if (!sound) {
            std::fprintf(stderr, "run %d: no sound\n%s\n", run, program.stderrText().constData());
            return 1;
        }
        // Let the narration play out before the next press.
        spinUntil([] { return false; }, 1000ms);
        const std::lock_guard lock(mutex);
        if (!firstPiece || !startBytes)
            continue;
        const double total = double(*sound - pressed) / 1e6;
        const double fakeSend = msBetween(*firstPiece, *startBytes);
        if (run == 0)
            continue; // warm-up: first connection, first output
        totals.push_back(total);
        overheads.push_back(total - fakeSend - (copies ? copyWaitMs : 0.0));
        copiedRuns += copies ? 1 : 0;
    }
    // The handover alone: a command start until the running program's handler.
    std::vector<double> handOvers;
    for (int run = 0; run <= kCommandRuns; ++run) {
        QProcess command;
        command.setProcessEnvironment(commandEnv);
        const std::int64_t started = test::nowNs();
        command.start(QStringLiteral(ORVANTA_PROGRAM), {QStringLiteral("--hotkey"), QStringLiteral("stop")});
        command.waitForFinished(5000);
        const int status = command.exitStatus() == QProcess::NormalExit ? command.exitCode() : -1;
        std::optional<std::int64_t> handled;
        spinUntil([&] { return (handled = lastHandOver(program.stderrText(), "stop")) && *handled > started; }, 2s);
        if (status != 0 || !handled || *handled <= started) {
            std::fprintf(stderr, "orvanta --hotkey stop was not handed over (status %d)\n", status);
            return 1;
        }
        if (run > 0)
            handOvers.push_back(double(*handled - started) / 1e6);
    }

    test::waitFor(keychain.removeAsync(KeychainKey::openAIKey));
    field.kill();
    field.waitForFinished(5000);
    XCloseDisplay(display);

    std::printf("%s: trigger press to first sound, %zu runs: median %.1f ms, worst %.1f ms\n",
                gnome ? "GNOME Wayland (custom keybinding)"
                      : kde ? "KDE Plasma on Wayland (kwin_wayland, kglobalaccel, data-control)" : "X11 (key grab)",
                totals.size(),
                median(totals), worst(totals));
    std::printf("selection read from the PRIMARY selection in %zu runs, by a synthetic copy (%.0f ms wait) in %d\n",
                totals.size() - std::size_t(copiedRuns), copyWaitMs, copiedRuns);
    std::printf("own overhead (minus the fake's first %zu bytes and any copy wait): median %.1f ms, worst %.1f ms "
                "(target under %d ms)\n",
                kStartBytes, median(overheads), worst(overheads), (gnome || kde) ? 30 : 50);
    std::printf("orvanta --hotkey start to the running program's handler, %zu runs: median %.1f ms, worst %.1f ms\n",
                handOvers.size(), median(handOvers), worst(handOvers));
    return 0;
}

// The capture on the test display against other X clients: a helper process shows the selection
// and another owns the clipboard; what the clipboard holds afterwards is read from outside (xclip).

#include "ChildProcess.h"
#include "NoKeyboard.h"
#include "QtPrinters.h"
#include "TestSupport.h"
#include "narration/TextCaptureManager.h"
#include "platform/capture/ClipboardSnapshot.h"
#include "platform/capture/SyntheticKeyboard.h"
#include "platform/capture/SystemSelection.h"
#include "platform/clock/Clock.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QTimer>
#include <QWindow>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>

using namespace orvanta;
using namespace std::chrono_literals;

namespace {

// A helper process (see CaptureHelper.cpp); killed with the object.
class Helper
{
public:
    explicit Helper(const QStringList &args) : Helper(QStringLiteral(CAPTURE_HELPER), args) {}
    Helper(const QString &program, const QStringList &args) : m_process(program, args) {}
    bool waitUntilReady()
    {
        return test::spinUntil([this] { return lines().contains(QStringLiteral("ready")); }, 10s);
    }
    // Key presses the helper's window received, as "Ctrl+C".
    QStringList keys()
    {
        QStringList out;
        for (const QString &line : lines())
            if (line.startsWith(QLatin1String("key ")))
                out << line.mid(4);
        return out;
    }
    // The lines it printed that start with the prefix, without it.
    QStringList linesAfter(const QString &prefix)
    {
        QStringList out;
        for (const QString &line : lines())
            if (line.startsWith(prefix))
                out << line.mid(prefix.size());
        return out;
    }

private:
    QStringList lines() { return QString::fromUtf8(m_process.output()).split(QLatin1Char('\n'), Qt::SkipEmptyParts); }

    test::ChildProcess m_process;
};

// Runs a tool to its end while this process keeps serving the clipboard it may own.
std::optional<QByteArray> run(const QString &program, const QStringList &args)
{
    test::ChildProcess process(program, args);
    if (!process.started() || !test::spinUntil([&] { return !process.isRunning(); }, 10s))
        return std::nullopt;
    if (process.exitCode() != 0)
        return std::nullopt;
    return process.output();
}

std::optional<QByteArray> clipboardFromOutside(const char *target)
{
    return run(QStringLiteral("xclip"),
               {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o"), QStringLiteral("-t"),
                QLatin1String(target)});
}

void xdotool(const QStringList &args)
{
    ASSERT_TRUE(run(QStringLiteral("xdotool"), args).has_value()) << args.join(QLatin1Char(' ')).toStdString();
}

// What the clipboard helper put there, checked from another client.
void expectEarlierClipboard()
{
    const std::map<const char *, QByteArray> expected = {
        {"text/plain", "earlier text"},
        {"UTF8_STRING", "earlier text"},
        {"text/html", "<b>earlier</b>"},
        {"application/x-orvanta-test", QByteArray("\x00\x01\xfe\xff", 4)},
    };
    for (const auto &[target, bytes] : expected)
        EXPECT_EQ(clipboardFromOutside(target), bytes) << target;
}

Display *display()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->display();
}

// A hotkey's passive grab, as the hotkeys take it: pressing its keys turns it into an active grab
// of the whole keyboard by this process.
class HotkeyGrab
{
public:
    HotkeyGrab() : m_code(XKeysymToKeycode(display(), XK_s))
    {
        XGrabKey(display(), m_code, Mod1Mask | Mod4Mask, DefaultRootWindow(display()), False, GrabModeAsync,
                 GrabModeAsync);
        XSync(display(), False);
    }
    ~HotkeyGrab()
    {
        XUngrabKey(display(), m_code, Mod1Mask | Mod4Mask, DefaultRootWindow(display()));
        XSync(display(), False);
    }

private:
    KeyCode m_code;
};

std::optional<QString> capture()
{
    TextCaptureManager manager;
    auto task = manager.captureSelectedText();
    EXPECT_TRUE(test::waitFor(task, 10s));
    return task.isDone() ? task.result() : std::nullopt;
}

void emptyTheClipboard()
{
    auto *data = new QMimeData;
    data->setText(QStringLiteral("about to go"));
    QGuiApplication::clipboard()->setMimeData(data);
    QGuiApplication::clipboard()->clear();
    test::drainEvents();
    ASSERT_EQ(clipboardFromOutside("TARGETS"), std::nullopt);
}

} // namespace

TEST(SelectionCapture, SyntheticInputIsAvailableOnX11)
{
    EXPECT_TRUE(SyntheticKeyboard::system().isAvailable());
    TextCaptureManager manager;
    EXPECT_TRUE(manager.checkAccessibilityPermission());
    EXPECT_TRUE(manager.requestAccessibilityPermission());
}

TEST(SelectionCapture, SnapshotHoldsEveryFormatOfAnotherClientAndPutsThemBack)
{
    Helper owner({QStringLiteral("clipboard")});
    ASSERT_TRUE(owner.waitUntilReady());

    auto read = SystemSelection::system().readAll(SelectionKind::clipboard, 5s, Scheduler::system());
    ASSERT_TRUE(test::waitFor(read, 10s));
    ASSERT_TRUE(read.result().has_value());
    const ClipboardSnapshot snapshot = ClipboardSnapshot::fromTargets(*read.result());
    // The selection protocol's own targets (TARGETS, MULTIPLE, ...) are no data to keep, and the text
    // forms (UTF8_STRING, STRING, text/plain, ...) are one text.
    EXPECT_EQ(snapshot.formats(), (QStringList{QStringLiteral("text/plain"), QStringLiteral("text/html"),
                                               QStringLiteral("application/x-orvanta-test")}));
    EXPECT_EQ(snapshot.data(QStringLiteral("text/plain")), QByteArray("earlier text"));
    EXPECT_EQ(snapshot.data(QStringLiteral("application/x-orvanta-test")), QByteArray("\x00\x01\xfe\xff", 4));

    QGuiApplication::clipboard()->clear();
    test::drainEvents();
    ASSERT_EQ(clipboardFromOutside("TARGETS"), std::nullopt);
    snapshot.restore(*QGuiApplication::clipboard());
    expectEarlierClipboard();
}

TEST(SelectionCapture, ReturnsTheFocusedWindowsSelectionAndPutsEveryFormatBack)
{
    struct Case
    {
        const char *widget;
        const char *text;
        int from;
        int length;
        QString expected;
    };
    const Case cases[] = {
        {"field", "Hello from another window", 11, 14, QStringLiteral("another window")},
        {"editor", "  first line\nsecond line  ", 0, 26, QStringLiteral("  first line\nsecond line  ")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.widget);
        Helper owner({QStringLiteral("clipboard")});
        ASSERT_TRUE(owner.waitUntilReady());
        Helper window({QLatin1String(c.widget), QString::fromUtf8(c.text), QString::number(c.from),
                       QString::number(c.length)});
        ASSERT_TRUE(window.waitUntilReady());

        EXPECT_EQ(capture(), c.expected);
        EXPECT_EQ(window.keys(), QStringList{QStringLiteral("Ctrl+C")});
        expectEarlierClipboard();
    }
}

TEST(SelectionCapture, WorksWhileTheHotkeysKeysAreStillDown)
{
    struct Case
    {
        const char *what;
        bool grabbed;
        QStringList keys;
    };
    const Case cases[] = {
        {"pressed hotkey, keyboard grabbed", true, {QStringLiteral("alt"), QStringLiteral("super"), QStringLiteral("s")}},
        {"modifiers held", false, {QStringLiteral("alt"), QStringLiteral("super")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Helper owner({QStringLiteral("clipboard")});
        ASSERT_TRUE(owner.waitUntilReady());
        Helper window({QStringLiteral("field"), QStringLiteral("read this aloud"), QStringLiteral("0"),
                       QStringLiteral("15")});
        ASSERT_TRUE(window.waitUntilReady());

        std::unique_ptr<HotkeyGrab> grab;
        if (c.grabbed)
            grab = std::make_unique<HotkeyGrab>();
        xdotool(QStringList{QStringLiteral("keydown")} + c.keys);
        ASSERT_TRUE(SyntheticKeyboard::system().anyKeyDown());

        EXPECT_EQ(capture(), QStringLiteral("read this aloud"));
        EXPECT_EQ(window.keys(), QStringList{QStringLiteral("Ctrl+C")});
        EXPECT_FALSE(SyntheticKeyboard::system().anyKeyDown());
        expectEarlierClipboard();
        xdotool(QStringList{QStringLiteral("keyup")} + c.keys);
    }
}

TEST(SelectionCapture, NothingSelectedYieldsNoneAndTheClipboardComesBack)
{
    Helper owner({QStringLiteral("clipboard")});
    ASSERT_TRUE(owner.waitUntilReady());
    Helper window({QStringLiteral("field"), QStringLiteral("nothing selected here")});
    ASSERT_TRUE(window.waitUntilReady());

    EXPECT_EQ(capture(), std::nullopt);
    EXPECT_EQ(window.keys(), QStringList{QStringLiteral("Ctrl+C")});
    expectEarlierClipboard();
}

TEST(SelectionCapture, AnEmptyClipboardIsEmptyAgainAfterACopy)
{
    emptyTheClipboard();
    Helper window({QStringLiteral("field"), QStringLiteral("copied text"), QStringLiteral("0"), QStringLiteral("6")});
    ASSERT_TRUE(window.waitUntilReady());

    EXPECT_EQ(capture(), QStringLiteral("copied"));
    test::drainEvents();
    EXPECT_EQ(clipboardFromOutside("TARGETS"), std::nullopt);
}

TEST(SelectionCapture, OwnFocusedFieldIsReadWithoutTouchingTheClipboard)
{
    Helper owner({QStringLiteral("clipboard")});
    ASSERT_TRUE(owner.waitUntilReady());
    QLineEdit field(QStringLiteral("a field of this program"));
    field.show();
    ASSERT_TRUE(test::spinUntil(
        [&] {
            if (field.windowHandle() && field.windowHandle()->isExposed())
                field.activateWindow();
            return QApplication::focusWidget() == &field;
        },
        10s));
    field.setSelection(2, 5);

    EXPECT_EQ(capture(), QStringLiteral("field"));
    EXPECT_FALSE(QGuiApplication::clipboard()->ownsClipboard());
    expectEarlierClipboard();
}

namespace {

// No program holds PRIMARY: what is selected has to be copied.
void disownPrimary()
{
    XSetSelectionOwner(display(), XA_PRIMARY, None, CurrentTime);
    XSync(display(), False);
}

bool clipboardHasOwner()
{
    return XGetSelectionOwner(display(), XInternAtom(display(), "CLIPBOARD", False)) != None;
}

// The longest time the event loop went without running a 10 ms timer while a capture ran, and how
// long the capture took.
struct CaptureRun {
    std::optional<QString> text;
    std::chrono::milliseconds longestStall { 0 };
    std::chrono::milliseconds took { 0 };
};

CaptureRun captureWatchingTheEventLoop()
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longest = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest = std::max(longest, clock.elapsed() - last);
        last = clock.elapsed();
    });
    tick.start(10);
    CaptureRun run;
    run.text = capture();
    longest = std::max(longest, clock.elapsed() - last);
    run.longestStall = std::chrono::milliseconds(longest);
    run.took = std::chrono::milliseconds(clock.elapsed());
    return run;
}

// An owner of a selection that never sends what it offers, and a focused field that would answer a
// copy: one capture is watched, finds no text, stalls nothing and leaves the clipboard alone; the
// check looks at the rest.
void captureBesideASilentOwner(const QStringList &ownerArgs,
    const std::function<void(const CaptureRun &, Helper &owner, Helper &window)> &check)
{
    disownPrimary();
    Helper owner(QStringLiteral(SELECTION_OWNER), ownerArgs);
    ASSERT_TRUE(owner.waitUntilReady());
    Helper window({ QStringLiteral("field"), QStringLiteral("some selected text"), QStringLiteral("0"),
        QStringLiteral("4") });
    ASSERT_TRUE(window.waitUntilReady());

    const CaptureRun run = captureWatchingTheEventLoop();
    EXPECT_EQ(run.text, std::nullopt);
    EXPECT_LT(run.longestStall, TextCaptureManager::kCopyWait) << "the event loop stalled";
    EXPECT_FALSE(QGuiApplication::clipboard()->ownsClipboard()) << "the clipboard was touched";
    check(run, owner, window);
}

} // namespace

TEST(SelectionCapture, ThePrimarySelectionIsReadWithoutAKeystrokeOrTheClipboard)
{
    Helper owner({ QStringLiteral("clipboard") });
    ASSERT_TRUE(owner.waitUntilReady());
    Helper window({ QStringLiteral("field"), QStringLiteral("Hello from another window"), QStringLiteral("11"),
        QStringLiteral("14") });
    ASSERT_TRUE(window.waitUntilReady());
    const QString selected = QStringLiteral("  selected in a browser \u00e9\u2014 \n");
    Helper primary(QStringLiteral(SELECTION_OWNER), { QStringLiteral("primary"), selected });
    ASSERT_TRUE(primary.waitUntilReady());

    EXPECT_EQ(capture(), selected);
    EXPECT_EQ(window.keys(), QStringList {}) << "no Control+C was sent";
    EXPECT_FALSE(QGuiApplication::clipboard()->ownsClipboard()) << "the clipboard was never taken";
    expectEarlierClipboard();
}

TEST(SelectionCapture, ThisProgramsOwnLeftoverPrimarySelectionIsNotTakenForTheUsers)
{
    Helper owner({ QStringLiteral("clipboard") });
    ASSERT_TRUE(owner.waitUntilReady());
    // Selected earlier in one of this program's windows, which no longer has the focus (or is gone).
    QGuiApplication::clipboard()->setText(QStringLiteral("words selected here before"), QClipboard::Selection);
    ASSERT_TRUE(test::spinUntil([] { return QGuiApplication::clipboard()->ownsSelection(); }));
    // Selected without the mouse: the other program never offers it as PRIMARY.
    Helper window({ QStringLiteral("field"), QStringLiteral("Hello from another window"), QStringLiteral("11"),
        QStringLiteral("14") });
    ASSERT_TRUE(window.waitUntilReady());

    EXPECT_EQ(capture(), QStringLiteral("another window"));
    EXPECT_EQ(window.keys(), QStringList { QStringLiteral("Ctrl+C") });
    expectEarlierClipboard();
    QGuiApplication::clipboard()->clear(QClipboard::Selection);
}

TEST(SelectionCapture, ATerminalIsNeverSentTheCopyKeystroke)
{
    Helper owner({ QStringLiteral("clipboard") });
    ASSERT_TRUE(owner.waitUntilReady());
    disownPrimary();
    // Its WM_CLASS instance name says xterm.
    Helper terminal({ QStringLiteral("field"), QStringLiteral("$ make test"), QStringLiteral("2"), QStringLiteral("4"),
        QStringLiteral("-name"), QStringLiteral("xterm") });
    ASSERT_TRUE(terminal.waitUntilReady());

    EXPECT_EQ(capture(), std::nullopt);
    EXPECT_EQ(terminal.keys(), QStringList {}) << "Control+C would interrupt the terminal's program";
    EXPECT_FALSE(QGuiApplication::clipboard()->ownsClipboard());
    expectEarlierClipboard();
}

TEST(SelectionCapture, AnOwnerThatNeverAnswersStallsNothingAndKeepsItsSelection)
{
    struct Case {
        const char *selection;
        bool primaryOwned;
    };
    const Case cases[] = { { "clipboard", false }, { "primary", true } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.selection);
        captureBesideASilentOwner({ QStringLiteral("hung"), QLatin1String(c.selection) },
            [&](const CaptureRun &, Helper &, Helper &window) {
                EXPECT_EQ(window.keys(), QStringList {}) << "the capture went on past the owner that did not answer";
                if (!c.primaryOwned) {
                    EXPECT_TRUE(clipboardHasOwner()) << "the silent owner still holds the clipboard";
                }
            });
    }
}

TEST(SelectionCapture, ReadingTheSelectionNeedsNoSyntheticInput)
{
    // The trust check answers for what a capture needs: here the selections can be read.
    test::NoKeyboard keyboard;
    TextCaptureManager manager(keyboard);
    EXPECT_TRUE(manager.checkAccessibilityPermission());

    Helper primary(QStringLiteral(SELECTION_OWNER), { QStringLiteral("primary"), QStringLiteral("read me") });
    ASSERT_TRUE(primary.waitUntilReady());
    auto task = manager.captureSelectedText();
    ASSERT_TRUE(test::waitFor(task, 10s));
    EXPECT_EQ(task.result(), QStringLiteral("read me"));
}

TEST(SelectionCapture, ALargeSelectionArrivesInPiecesWhole)
{
    // Larger than one request may carry: the owner hands it over piece by piece.
    constexpr int kSize = 300000;
    Helper primary(QStringLiteral(SELECTION_OWNER), {QStringLiteral("large"), QString::number(kSize)});
    ASSERT_TRUE(primary.waitUntilReady());
    const std::optional<QString> text = capture();
    ASSERT_TRUE(text.has_value());
    ASSERT_EQ(text->size(), kSize);
    EXPECT_EQ(text->left(28), QStringLiteral("abcdefghijklmnopqrstuvwxyzab"));
    EXPECT_EQ(text->at(kSize - 1), QChar(u'a' + (kSize - 1) % 26));
}

TEST(SelectionCapture, AClipboardOwnerThatListsFormatsAndNeverSendsThemCostsOneBoundAndKeepsItsClipboard)
{
    // Qt would wait 5 s for each format, with the event loop stalled, then clear the clipboard.
    struct Case {
        const char *silentOn;
    };
    for (const Case c : { Case { "all" }, Case { "one" } }) {
        SCOPED_TRACE(c.silentOn);
        captureBesideASilentOwner({ QStringLiteral("listing"), QLatin1String(c.silentOn) },
            [](const CaptureRun &run, Helper &owner, Helper &window) {
                // The bound, plus the few round trips to the X server around it.
                EXPECT_LT(run.took, TextCaptureManager::kSnapshotWait + 250ms) << "more than one bound";
                const QStringList asked = owner.linesAfter(QStringLiteral("request "));
                EXPECT_TRUE(asked.contains(QStringLiteral("TARGETS")) && asked.contains(QStringLiteral("text/html")))
                    << asked.join(QLatin1Char(' ')).toStdString();
                EXPECT_EQ(window.keys(), QStringList {}) << "the capture went on without a saved clipboard";
                EXPECT_TRUE(clipboardHasOwner()) << "the owner still holds the clipboard";
            });
    }
}

TEST(SelectionCapture, OnlyAWindowKnownNotToBeATerminalGetsTheCopyKeystroke)
{
    struct Case {
        const char *what;
        QStringList args; // instance, class, options (see TerminalWindow.cpp)
        bool copied;
    };
    const Case cases[] = {
        { "a terminal of a made-up class", { QStringLiteral("Terminal"), QStringLiteral("Terminal"),
            QStringLiteral("pty") }, false },
        { "a terminal missing from the list", { QStringLiteral("ghostty"), QStringLiteral("com.mitchellh.ghostty"),
            QStringLiteral("pty") }, false },
        { "a program without a pseudo-terminal", { QStringLiteral("notes"), QStringLiteral("Notes") }, true },
        { "its process not named", { QStringLiteral("notes"), QStringLiteral("Notes"), QStringLiteral("nopid") },
            false },
        { "its process on another machine", { QStringLiteral("notes"), QStringLiteral("Notes"),
            QStringLiteral("machine=elsewhere") }, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Helper owner({ QStringLiteral("clipboard") });
        ASSERT_TRUE(owner.waitUntilReady());
        disownPrimary();
        Helper window(QStringLiteral(TERMINAL_WINDOW), c.args);
        ASSERT_TRUE(window.waitUntilReady());

        EXPECT_EQ(capture(), std::nullopt) << "the window copies nothing";
        EXPECT_EQ(window.keys(), c.copied ? QStringList { QStringLiteral("Ctrl+C") } : QStringList {});
        expectEarlierClipboard();
    }
}

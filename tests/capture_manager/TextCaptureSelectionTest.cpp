// The capture's choice between the X selections and the copy, against scripted selections: PRIMARY
// first and the keyboard left alone, Latin-1 where UTF-8 is refused, owners that never answer cost
// one wait, only windows known not to be terminals get the copy, and a clipboard that cannot be
// saved whole in time is kept as it is.

#include "CopyingKeyboard.h"
#include "ManualTime.h"
#include "QtPrinters.h"
#include "TestSupport.h"
#include "narration/TextCaptureManager.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace orvanta;
using namespace orvanta::test;
using namespace std::chrono_literals;

namespace {

// Selections whose owners follow a script: per selection and target an answer, or a refusal
// (none), or no answer at all (absent from the script).
class ScriptedSelection : public SystemSelection {
public:
    bool available = true;
    std::map<SelectionKind, bool> owned;
    std::map<std::pair<SelectionKind, std::string>, std::optional<QByteArray>> answers;
    QStringList windowClass;
    std::optional<bool> holdsPseudoTerminal = false;
    // What the clipboard's owner sends when asked for everything; absent: it never finishes.
    std::optional<SelectionTargets> clipboardContents;
    std::vector<std::string> asked;

    bool isAvailable() const override { return available; }
    bool hasOwner(SelectionKind kind) const override
    {
        const auto it = owned.find(kind);
        return it != owned.end() && it->second;
    }
    Task<std::optional<QByteArray>> convert(
        SelectionKind kind, QByteArray target, std::chrono::milliseconds timeout, Scheduler &scheduler) override
    {
        asked.push_back((kind == SelectionKind::primary ? "PRIMARY " : "CLIPBOARD ") + target.toStdString());
        const auto it = answers.find({ kind, target.toStdString() });
        if (it != answers.end())
            co_return it->second;
        // Silence: only the timeout ends the wait.
        Completion<std::optional<QByteArray>> done;
        m_timers.push_back(scheduler.createTimer());
        m_timers.back()->start(timeout, false, [done] { done.resolve(std::nullopt); });
        co_return co_await done;
    }
    Task<std::optional<SelectionTargets>> readAll(
        SelectionKind kind, std::chrono::milliseconds bound, Scheduler &scheduler) override
    {
        asked.push_back(kind == SelectionKind::primary ? "PRIMARY all" : "CLIPBOARD all");
        if (kind == SelectionKind::clipboard && clipboardContents)
            co_return clipboardContents;
        Completion<std::optional<SelectionTargets>> done;
        m_timers.push_back(scheduler.createTimer());
        m_timers.back()->start(bound, false, [done] { done.resolve(std::nullopt); });
        co_return co_await done;
    }
    QStringList focusedWindowClass() const override { return windowClass; }
    std::optional<bool> focusedWindowHoldsPseudoTerminal() const override { return holdsPseudoTerminal; }

private:
    std::vector<std::unique_ptr<Timer>> m_timers;
};

struct SelectionFixture : ::testing::Test {
    ManualTime time;
    CopyingKeyboard keyboard;
    ScriptedSelection selection;
    TextCaptureManager capture { keyboard, time, time, selection };

    void SetUp() override { QGuiApplication::clipboard()->setText(QStringLiteral("the user's clipboard")); }

    struct Run {
        std::optional<QString> text;
        std::chrono::milliseconds took { 0 };
    };
    // Runs a capture to its end in steps of 10 ms of hand-driven time.
    Run run()
    {
        Run out;
        auto task = capture.captureSelectedText();
        while (!task.isDone() && out.took < 5s) {
            time.advance(10ms);
            out.took += 10ms;
        }
        EXPECT_TRUE(task.isDone());
        out.text = task.isDone() ? task.result() : std::nullopt;
        return out;
    }
    QString clipboardText() const { return QGuiApplication::clipboard()->text(); }
};

} // namespace

TEST_F(SelectionFixture, ThePrimarySelectionIsReadAtOnceAndNothingElseIsTouched)
{
    struct Case {
        const char *what;
        std::optional<QByteArray> utf8;
        std::optional<QByteArray> latin1;
        std::optional<QString> expected;
        std::vector<std::string> asked;
    };
    const Case cases[] = {
        { "UTF-8", QByteArray("  caf\xc3\xa9 \xe2\x80\x94 ok \n"), std::nullopt,
            QStringLiteral("  caf\u00e9 \u2014 ok \n"), { "PRIMARY UTF8_STRING" } },
        { "Latin-1 where UTF-8 is refused", std::nullopt, QByteArray("caf\xe9"), QStringLiteral("caf\u00e9"),
            { "PRIMARY UTF8_STRING", "PRIMARY STRING" } },
        { "an empty selection is a text", QByteArray(""), std::nullopt, QStringLiteral(""), { "PRIMARY UTF8_STRING" } },
        { "both refused", std::nullopt, std::nullopt, std::nullopt, { "PRIMARY UTF8_STRING", "PRIMARY STRING" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        selection.asked.clear();
        selection.owned = { { SelectionKind::primary, true }, { SelectionKind::clipboard, true } };
        selection.answers = { { { SelectionKind::primary, "UTF8_STRING" }, c.utf8 },
            { { SelectionKind::primary, "STRING" }, c.latin1 } };
        keyboard.copies = QStringLiteral("what a copy would give");

        const Run r = run();
        EXPECT_EQ(r.text, c.expected);
        EXPECT_EQ(r.took, 0ms) << "no wait beyond the answer";
        EXPECT_EQ(selection.asked, c.asked);
        EXPECT_EQ(keyboard.copiesSent, 0);
        EXPECT_EQ(clipboardText(), QStringLiteral("the user's clipboard"));
    }
}

TEST_F(SelectionFixture, AnOwnerThatNeverAnswersCostsOneWait)
{
    selection.owned = { { SelectionKind::primary, true } };
    const Run r = run();
    EXPECT_EQ(r.text, std::nullopt);
    EXPECT_EQ(selection.asked, std::vector<std::string> { "PRIMARY UTF8_STRING" }) << "not asked a second time";
    EXPECT_LE(r.took, TextCaptureManager::kSelectionWait + 10ms);
    EXPECT_EQ(keyboard.copiesSent, 0);
}

TEST_F(SelectionFixture, TheCopyGoesOnlyToAWindowKnownNotToBeATerminal)
{
    const QStringList unknown { QStringLiteral("ghostty"), QStringLiteral("com.mitchellh.ghostty") };
    struct Case {
        const char *what;
        QStringList windowClass;
        std::optional<bool> holdsPseudoTerminal; // none: its process cannot be seen
        bool copied;
    };
    const Case cases[] = {
        { "listed terminal", { QStringLiteral("gnome-terminal-server"), QStringLiteral("Gnome-terminal") }, false,
            false },
        { "listed, its process unseen", { QStringLiteral("xterm"), QStringLiteral("XTerm") }, std::nullopt, false },
        { "listed, other case", { QStringLiteral("Alacritty"), QStringLiteral("Alacritty") }, false, false },
        { "unlisted, holds a pseudo-terminal", unknown, true, false },
        { "unlisted, its process unseen", unknown, std::nullopt, false },
        { "a browser", { QStringLiteral("Navigator"), QStringLiteral("firefox") }, false, true },
        { "an office program", { QStringLiteral("libreoffice"), QStringLiteral("libreoffice-writer") }, false, true },
        { "no class, its process seen", {}, false, true },
        { "nothing known", {}, std::nullopt, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        keyboard.copiesSent = 0;
        keyboard.copies = QStringLiteral("copied words");
        QGuiApplication::clipboard()->setText(QStringLiteral("the user's clipboard"));
        // The clipboard's owner answers, before the copy and after it.
        selection.owned = { { SelectionKind::clipboard, true } };
        selection.clipboardContents = SelectionTargets { { "UTF8_STRING", "the user's clipboard" } };
        selection.answers = { { { SelectionKind::clipboard, "UTF8_STRING" }, QByteArray("copied words") } };
        selection.windowClass = c.windowClass;
        selection.holdsPseudoTerminal = c.holdsPseudoTerminal;

        const Run r = run();
        EXPECT_EQ(keyboard.copiesSent, c.copied ? 1 : 0);
        EXPECT_EQ(r.text, c.copied ? std::optional(QStringLiteral("copied words")) : std::nullopt);
        EXPECT_EQ(clipboardText(), QStringLiteral("the user's clipboard"));
    }
}

TEST_F(SelectionFixture, AClipboardThatIsNotSavedWholeInTimeIsKeptAndNothingIsCopied)
{
    selection.owned = { { SelectionKind::clipboard, true } };
    keyboard.copies = QStringLiteral("copied words");
    const Run r = run();
    EXPECT_EQ(r.text, std::nullopt);
    EXPECT_EQ(selection.asked, std::vector<std::string> { "CLIPBOARD all" });
    EXPECT_LE(r.took, TextCaptureManager::kSnapshotWait + 10ms) << "one bound for the whole snapshot";
    EXPECT_EQ(keyboard.copiesSent, 0) << "the capture stopped before clearing anything";
    EXPECT_EQ(clipboardText(), QStringLiteral("the user's clipboard"));
}

TEST_F(SelectionFixture, TheTrustCheckFollowsWhatCanBeRead)
{
    struct Case {
        bool selections;
        bool keyboard;
        bool trusted;
    };
    for (const Case &c : { Case { true, false, true }, Case { false, true, true }, Case { false, false, false } }) {
        selection.available = c.selections;
        keyboard.available = c.keyboard;
        EXPECT_EQ(capture.checkAccessibilityPermission(), c.trusted) << c.selections << c.keyboard;
        EXPECT_EQ(capture.requestAccessibilityPermission(), c.trusted);
    }
}

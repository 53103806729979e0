// The capture's steps against a scripted keyboard and the in-process clipboard: what is saved,
// cleared, sent and restored, and when. The real X11 round trip is in tests/platform/capture.

#include "ManualTime.h"
#include "QtPrinters.h"
#include "TestSupport.h"
#include "narration/TextCaptureManager.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QTextEdit>

#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace orvanta;
using namespace std::chrono_literals;

namespace {

using Formats = std::map<QString, QByteArray>;

Formats clipboardFormats()
{
    Formats out;
    if (const QMimeData *data = QGuiApplication::clipboard()->mimeData())
        for (const QString &f : data->formats())
            out[f] = data->data(f);
    return out;
}

void setClipboard(const Formats &formats)
{
    if (formats.empty()) {
        QGuiApplication::clipboard()->clear();
        return;
    }
    auto *data = new QMimeData;
    for (const auto &[f, bytes] : formats)
        data->setData(f, bytes);
    QGuiApplication::clipboard()->setMimeData(data);
}

const Formats kEarlier = {
    {QStringLiteral("text/plain"), QByteArray("earlier text")},
    {QStringLiteral("text/html"), QByteArray("<b>earlier</b>")},
    {QStringLiteral("application/x-orvanta-test"), QByteArray("\x00\x01\xfe\xff", 4)},
};

// Plays the focused application: on Control+C it puts `copies` on the clipboard (nothing when absent).
class ScriptedKeyboard : public SyntheticKeyboard
{
public:
    bool available = true;
    int keysUpAfterPolls = 0; // anyKeyDown() is true this many times after the releases
    std::optional<Formats> copies;
    std::vector<std::string> calls;
    Formats clipboardAtCopy;

    bool isAvailable() const override { return available; }
    void releaseHeldKeys() override { calls.push_back("release"); }
    bool anyKeyDown() const override { return m_polls++ < keysUpAfterPolls; }
    void sendCopy() override
    {
        calls.push_back("copy");
        clipboardAtCopy = clipboardFormats();
        if (copies)
            setClipboard(*copies);
    }

private:
    mutable int m_polls = 0;
};

struct Fixture : ::testing::Test
{
    test::ManualTime time;
    ScriptedKeyboard keyboard;
    TextCaptureManager capture{keyboard, time, time};

    void SetUp() override { setClipboard(kEarlier); }

    // Runs a capture to its end, driving time past every wait it makes.
    std::optional<QString> run()
    {
        auto task = capture.captureSelectedText();
        for (int i = 0; i < 200 && !task.isDone(); ++i)
            time.advance(10ms);
        EXPECT_TRUE(task.isDone());
        return task.isDone() ? task.result() : std::nullopt;
    }
};

} // namespace

TEST_F(Fixture, WithoutSyntheticInputNothingIsTouched)
{
    keyboard.available = false;
    keyboard.copies = Formats{{QStringLiteral("text/plain"), "copied"}};
    EXPECT_FALSE(capture.checkAccessibilityPermission());
    EXPECT_FALSE(capture.requestAccessibilityPermission());
    EXPECT_EQ(run(), std::nullopt);
    EXPECT_TRUE(keyboard.calls.empty());
    EXPECT_EQ(clipboardFormats(), kEarlier);
}

TEST_F(Fixture, CopiesIntoAClearedClipboardAndPutsEveryFormatBack)
{
    struct Case
    {
        const char *what;
        std::optional<Formats> copies;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"a plain text", Formats{{QStringLiteral("text/plain"), "the selection"}}, QStringLiteral("the selection")},
        {"blanks kept", Formats{{QStringLiteral("text/plain"), "  two\nlines \t"}}, QStringLiteral("  two\nlines \t")},
        {"an empty text is a text", Formats{{QStringLiteral("text/plain"), ""}}, QStringLiteral("")},
        {"no plain form", Formats{{QStringLiteral("text/html"), "<i>x</i>"}}, std::nullopt},
        {"nothing copied", std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        setClipboard(kEarlier);
        keyboard.calls.clear();
        keyboard.copies = c.copies;

        const auto text = run();
        EXPECT_EQ(text, c.expected);
        if (text) {
            EXPECT_FALSE(text->isNull());
        }
        EXPECT_EQ(keyboard.calls, (std::vector<std::string>{"release", "copy"}));
        EXPECT_TRUE(keyboard.clipboardAtCopy.empty()) << "the clipboard was not cleared before the copy";
        EXPECT_EQ(clipboardFormats(), kEarlier);
    }
}

TEST_F(Fixture, AnEmptyClipboardIsEmptyAgainAfterACopy)
{
    setClipboard({});
    keyboard.copies = Formats{{QStringLiteral("text/plain"), "copied"}};
    EXPECT_EQ(run(), QStringLiteral("copied"));
    EXPECT_TRUE(clipboardFormats().empty());
}

TEST_F(Fixture, TheCopyWaitsForHeldKeysAtMostASecond)
{
    keyboard.copies = Formats{{QStringLiteral("text/plain"), "copied"}};
    struct Case
    {
        int pollsDown;
        std::chrono::milliseconds copySentBy; // the copy has gone out once this much time has passed
        std::chrono::milliseconds notBefore;  // ... and not before this
    };
    const Case cases[] = {
        {0, 0ms, 0ms},
        {5, 50ms, 40ms},
        {100000, TextCaptureManager::kHeldKeysWait, TextCaptureManager::kHeldKeysWait - 10ms},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pollsDown);
        ScriptedKeyboard held;
        held.keysUpAfterPolls = c.pollsDown;
        held.copies = keyboard.copies;
        test::ManualTime clock;
        TextCaptureManager manager(held, clock, clock);

        auto task = manager.captureSelectedText();
        if (c.notBefore > 0ms) {
            clock.advance(c.notBefore);
            EXPECT_EQ(held.calls, std::vector<std::string>{"release"});
        }
        clock.advance(c.copySentBy - c.notBefore);
        EXPECT_EQ(held.calls, (std::vector<std::string>{"release", "copy"}));
        EXPECT_FALSE(task.isDone()) << "the copy wait follows the keystroke";
        clock.advance(TextCaptureManager::kCopyWait);
        ASSERT_TRUE(task.isDone());
        EXPECT_EQ(task.result(), QStringLiteral("copied"));
    }
}

TEST_F(Fixture, ACallDuringACaptureSharesIt)
{
    keyboard.copies = Formats{{QStringLiteral("text/plain"), "copied"}};
    auto first = capture.captureSelectedText();
    auto second = capture.captureSelectedText();
    time.advance(TextCaptureManager::kCopyWait);
    ASSERT_TRUE(first.isDone() && second.isDone());
    EXPECT_EQ(second.result(), QStringLiteral("copied"));
    EXPECT_EQ(std::count(keyboard.calls.begin(), keyboard.calls.end(), "copy"), 1);
    EXPECT_EQ(clipboardFormats(), kEarlier);

    EXPECT_EQ(run(), QStringLiteral("copied")); // and a later call runs anew
    EXPECT_EQ(std::count(keyboard.calls.begin(), keyboard.calls.end(), "copy"), 2);
}

TEST_F(Fixture, OwnFocusedFieldIsReadDirectly)
{
    keyboard.copies = Formats{{QStringLiteral("text/plain"), "from the keystroke"}};

    QLineEdit line(QStringLiteral("own field text"));
    QLineEdit hidden(QStringLiteral("sk-secret"));
    hidden.setEchoMode(QLineEdit::Password);
    QTextEdit editor;
    editor.setPlainText(QStringLiteral("first paragraph\nsecond paragraph"));

    struct Case
    {
        const char *what;
        QWidget *widget;
        std::function<void()> select;
        QString expected;
        bool copied;
    };
    const Case cases[] = {
        {"line selection", &line, [&] { line.setSelection(4, 5); }, QStringLiteral("field"), false},
        {"line without selection", &line, [&] { line.deselect(); }, QStringLiteral("from the keystroke"), true},
        {"hidden field", &hidden, [&] { hidden.selectAll(); }, QStringLiteral("from the keystroke"), true},
        {"editor across paragraphs", &editor, [&] { editor.selectAll(); },
         QStringLiteral("first paragraph\nsecond paragraph"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        keyboard.calls.clear();
        c.widget->show();
        c.widget->activateWindow();
        c.widget->setFocus();
        ASSERT_TRUE(test::spinUntil([&] { return QApplication::focusWidget() == c.widget; }, 5s));
        c.select();

        EXPECT_EQ(run(), c.expected);
        EXPECT_EQ(!keyboard.calls.empty(), c.copied);
        EXPECT_EQ(clipboardFormats(), kEarlier);
    }
}

TEST(TextCaptureManager, NoSyntheticInputWithoutAnX11Display)
{
    // The test runs on the offscreen platform: no X display, so no capture.
    TextCaptureManager capture;
    EXPECT_FALSE(capture.checkAccessibilityPermission());
    EXPECT_FALSE(capture.requestAccessibilityPermission());
    auto task = capture.captureSelectedText();
    ASSERT_TRUE(task.isDone());
    EXPECT_EQ(task.result(), std::nullopt);
}

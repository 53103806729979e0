// The floating panel on the real accessibility bus (AT-SPI, started by scripts/test), read by a
// separate process the way a screen reader reads it: the painted controls, the slider and the
// banner with their names, roles, hint, values and places on the screen, and presses through the
// bus that act like clicks.

#include "ChildProcess.h"
#include "WidgetFixture.h"

#include "narration/TimeFormat.h"
#include "platform/window/PanelWindow.h"
#include "widget/FloatingWidgetAccessible.h"
#include "widget/FloatingWidgetView.h"
#include "widget/FloatingWindowController.h"

#include <QAccessible>
#include <QAccessibleEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWindow>

#include <algorithm>
#include <optional>
#include <vector>

using namespace orvanta;
using namespace orvanta::test;
using namespace std::chrono_literals;
using Control = FloatingWidgetView::Control;
using Slot = FloatingWidgetItemAccessible::Slot;

namespace {

// Qt joins the accessibility bus at the application's start only when asked to (or when a screen
// reader is running): asked here, before main() builds the application.
const bool kJoinsTheBus = qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");

// Reading a tree over the bus takes the reader a moment; the program answers from its event loop meanwhile.
constexpr std::chrono::seconds kReaderTimeout { 30 };

struct Reader {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the reader while this process keeps answering the bus (its event loop runs).
Reader runReader(const QStringList &args)
{
    ChildProcess p(QStringLiteral(ATSPI_PYTHON), QStringList { QStringLiteral(ATSPI_READER) } + args);
    Reader r;
    if (!p.started()) {
        r.err = "the reader did not start";
        return r;
    }
    if (!spinUntil([&] { return !p.isRunning(); }, kReaderTimeout)) {
        r.err = "the reader did not finish"; // killed with p
        return r;
    }
    r.exitCode = p.exitCode().value_or(-1);
    r.out = p.output();
    // Its stderr went to the test's own.
    return r;
}

QString pid()
{
    return QString::number(QCoreApplication::applicationPid());
}

// The first node of that name under node, depth first.
std::optional<QJsonObject> find(const QJsonObject &node, const QString &name)
{
    if (node.value(QStringLiteral("name")).toString() == name)
        return node;
    for (const QJsonValue &child : node.value(QStringLiteral("children")).toArray())
        if (auto found = find(child.toObject(), name))
            return found;
    return std::nullopt;
}

// The pill's node: the first under node, depth first, that holds its nine parts. The panel's window
// holds the view, which the window follows in size, so the parts sit one level below the window.
std::optional<QJsonObject> pillNode(const QJsonObject &node)
{
    const QJsonArray children = node.value(QStringLiteral("children")).toArray();
    if (children.size() == 9)
        return node;
    for (const QJsonValue &child : children)
        if (auto found = pillNode(child.toObject()))
            return found;
    return std::nullopt;
}

bool hasState(const QJsonObject &node, const char *state)
{
    return node.value(QStringLiteral("states")).toArray().contains(QLatin1String(state));
}

QRect extents(const QJsonObject &node)
{
    const QJsonArray x = node.value(QStringLiteral("extents")).toArray();
    return { x.at(0).toInt(), x.at(1).toInt(), x.at(2).toInt(), x.at(3).toInt() };
}

// The events Qt hands its bus bridge, kept while a test listens.
struct Told {
    QAccessible::Event type;
    QAccessibleInterface *iface;
};
std::vector<Told> g_told;

class Listening {
public:
    Listening()
    {
        g_told.clear();
        QAccessible::installUpdateHandler([](QAccessibleEvent *event) {
            g_told.push_back({ event->type(), event->accessibleInterface() });
        });
    }
    ~Listening() { QAccessible::installUpdateHandler(nullptr); }
    Listening(const Listening &) = delete;
    Listening &operator=(const Listening &) = delete;
};

class AtspiTest : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        const Reader check = runReader({ QStringLiteral("check") });
        if (check.exitCode != 0) {
            const std::string why = "no accessibility bus (scripts/test starts one): " + check.err.toStdString();
            if (qEnvironmentVariable("CI") == QLatin1String("true"))
                FAIL() << why;
            GTEST_SKIP() << why;
        }
        // Qt asks for the bus's address without waiting: it joins a moment after the start.
        ASSERT_TRUE(kJoinsTheBus && spinUntil([] { return QAccessible::isActive(); }))
            << "Qt did not join the bus (QT_LINUX_ACCESSIBILITY_ALWAYS_ON)";
        ASSERT_TRUE(PanelWindow::isAvailable()) << "needs the X11 platform";
        m_controller = std::make_unique<FloatingWindowController>(viewModel(), m_time, m_time);
        m_controller->showWidget();
        ASSERT_TRUE(spinUntil([&] {
            QWindow *w = m_controller->panel()->windowHandle();
            return w && w->isExposed();
        }));
    }
    void TearDown() override { m_controller.reset(); }

    FloatingWidgetView &view() { return m_controller->view(); }
    void run(std::chrono::milliseconds by)
    {
        for (auto left = by; left > 0ms; left -= 16ms) {
            m_time.advance(std::min<std::chrono::milliseconds>(left, 16ms));
            drainEvents();
        }
    }
    void open(bool full)
    {
        viewModel().setHovered(true);
        if (viewModel().showFullControls() != full)
            viewModel().toggleFullControls();
        run(1500ms);
    }
    // The panel's window as the bus shows it.
    QJsonObject panelTree()
    {
        const Reader r = runReader({ QStringLiteral("tree"), pid() });
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QJsonObject app = QJsonDocument::fromJson(r.out).object();
        for (const QJsonValue &window : app.value(QStringLiteral("children")).toArray())
            if (auto pill = pillNode(window.toObject()))
                return *pill;
        ADD_FAILURE() << "no window with the pill's nine parts in " << r.out.toStdString();
        return {};
    }
    void pressOnBus(const QString &name)
    {
        const Reader r = runReader({ QStringLiteral("press"), pid(), name });
        ASSERT_EQ(r.exitCode, 0) << name.toStdString() << ": " << r.err.toStdString();
    }
    QRect onScreen(QRectF local)
    {
        const QRect r = local.toAlignedRect();
        return { view().mapToGlobal(r.topLeft()), r.size() };
    }

    FloatingWidgetAccessible &panel()
    {
        auto *iface = dynamic_cast<FloatingWidgetAccessible *>(QAccessible::queryAccessibleInterface(&view()));
        EXPECT_NE(iface, nullptr) << "the factory did not build the panel's interface";
        return *iface;
    }
    int told(QAccessible::Event type, Slot slot)
    {
        QAccessibleInterface *part = panel().part(slot);
        return int(std::count_if(
            g_told.begin(), g_told.end(), [&](const Told &t) { return t.type == type && t.iface == part; }));
    }

    std::unique_ptr<FloatingWindowController> m_controller;
};

const Slot kControls[]
    = { Slot::settings, Slot::stop, Slot::skipBack, Slot::playPause, Slot::skipForward, Slot::speed, Slot::toggle };

} // namespace

TEST_F(AtspiTest, AScreenReaderFindsTheControlsSliderAndBanner)
{
    speech().load(pcmOf(24000 * 200));
    speech().pausePlayback();
    speech().seekToFrame(24000 * 65);
    open(true);

    const QJsonObject panel = panelTree();
    EXPECT_EQ(panel.value(QStringLiteral("name")).toString(), QStringLiteral("Orvanta"));
    struct Case {
        const char *name;
        Control control;
    };
    const Case controls[] = {
        { "Open settings", Control::settings },
        { "Stop narration", Control::stop },
        { "Skip back 5 seconds", Control::skipBack },
        { "Play", Control::playPause },
        { "Skip forward 5 seconds", Control::skipForward },
        { "Playback speed 1.0x", Control::speed },
        { "Collapse controls", Control::toggle },
    };
    for (const Case &c : controls) {
        SCOPED_TRACE(c.name);
        const auto node = find(panel, QLatin1String(c.name));
        ASSERT_TRUE(node);
        EXPECT_EQ(node->value(QStringLiteral("role")).toString(), QStringLiteral("push button"));
        EXPECT_TRUE(hasState(*node, "showing"));
        EXPECT_TRUE(node->value(QStringLiteral("actions")).toArray().contains(QStringLiteral("Press")))
            << QJsonDocument(node->value(QStringLiteral("actions")).toArray()).toJson().toStdString();
        EXPECT_EQ(extents(*node), onScreen(view().controlRect(c.control)));
    }
    EXPECT_EQ(find(panel, QStringLiteral("Playback speed 1.0x"))->value(QStringLiteral("description")).toString(),
        QStringLiteral("Tap to cycle through speeds"));

    const auto slider = find(panel, QStringLiteral("Playback progress"));
    ASSERT_TRUE(slider);
    EXPECT_EQ(slider->value(QStringLiteral("role")).toString(), QStringLiteral("slider"));
    const QJsonObject value = slider->value(QStringLiteral("value")).toObject();
    EXPECT_NEAR(value.value(QStringLiteral("current")).toDouble(), 65, 0.01);
    EXPECT_DOUBLE_EQ(value.value(QStringLiteral("minimum")).toDouble(), 0);
    EXPECT_NEAR(value.value(QStringLiteral("maximum")).toDouble(), 200, 0.01);
    EXPECT_EQ(extents(*slider), onScreen(view().sliderRect()));

    // No error yet: the banner is there but not shown.
    for (const QJsonValue &child : panel.value(QStringLiteral("children")).toArray())
        if (child.toObject().value(QStringLiteral("role")).toString() == QLatin1String("alert")) {
            EXPECT_FALSE(hasState(child.toObject(), "showing"));
        }

    const SpeechError error = SpeechError::accessibilityPermissionMissing();
    speech().publishError(error);
    drainEvents();
    const QJsonObject withError = panelTree();
    const auto alert = find(withError, error.errorDescription());
    ASSERT_TRUE(alert) << "the banner";
    EXPECT_EQ(alert->value(QStringLiteral("role")).toString(), QStringLiteral("alert"));
    EXPECT_TRUE(hasState(*alert, "showing"));
    EXPECT_EQ(extents(*alert), onScreen(view().bannerRect()));
    const QJsonArray inside = alert->value(QStringLiteral("children")).toArray();
    ASSERT_EQ(inside.size(), 1);
    const QJsonObject action = inside.at(0).toObject();
    EXPECT_EQ(action.value(QStringLiteral("role")).toString(), QStringLiteral("push button"));
    EXPECT_EQ(action.value(QStringLiteral("name")).toString(), error.errorDescription());
    EXPECT_TRUE(hasState(action, "showing"));
}

TEST_F(AtspiTest, APressThroughTheBusDoesWhatAClickDoes)
{
    speech().load(pcmOf(24000 * 30));
    speech().pausePlayback();
    open(false);
    EXPECT_FALSE(find(panelTree(), QStringLiteral("Stop narration"))) << "only with full controls";

    pressOnBus(QStringLiteral("Expand controls"));
    EXPECT_TRUE(viewModel().showFullControls());
    run(1s);
    const QJsonObject full = panelTree();
    ASSERT_TRUE(find(full, QStringLiteral("Stop narration")));
    EXPECT_TRUE(hasState(*find(full, QStringLiteral("Stop narration")), "showing"));
    EXPECT_TRUE(find(full, QStringLiteral("Collapse controls")));

    // Play resumes what is loaded once the capture has found no new selection.
    keyboard.copies = std::nullopt;
    pressOnBus(QStringLiteral("Play"));
    m_time.advance(TextCaptureManager::kCopyWait);
    EXPECT_TRUE(spinUntil([&] { return speech().isPlaying(); })) << "play did not start";
    EXPECT_TRUE(find(panelTree(), QStringLiteral("Pause")));

    // The slider set through the bus seeks as a drag would.
    const Reader set
        = runReader({ QStringLiteral("set"), pid(), QStringLiteral("Playback progress"), QStringLiteral("20") });
    ASSERT_EQ(set.exitCode, 0) << set.err.toStdString();
    EXPECT_NEAR(speech().currentTime(), 20, 0.1);
    EXPECT_TRUE(speech().isPlaying());

    const float speed = speech().playbackSpeed();
    pressOnBus(QStringLiteral("Playback speed 1.0x"));
    EXPECT_NE(speech().playbackSpeed(), speed);
}

TEST_F(AtspiTest, TheBusIsToldWhatAppearsGoesAndChanges)
{
    speech().load(pcmOf(24000 * 30));
    speech().pausePlayback();
    panel(); // built before the changes, as when a reader is running
    Listening listening;
    open(false);
    for (Slot s : { Slot::settings, Slot::playPause, Slot::toggle })
        EXPECT_EQ(told(QAccessible::ObjectShow, s), 1) << int(s);
    EXPECT_EQ(told(QAccessible::ObjectShow, Slot::stop), 0);

    g_told.clear();
    viewModel().toggleFullControls();
    run(1s);
    for (Slot s : { Slot::stop, Slot::skipBack, Slot::skipForward, Slot::speed, Slot::slider })
        EXPECT_EQ(told(QAccessible::ObjectShow, s), 1) << int(s);
    EXPECT_EQ(told(QAccessible::NameChanged, Slot::toggle), 1) << "Expand controls became Collapse controls";

    g_told.clear();
    speech().resumePlayback();
    drainEvents();
    EXPECT_EQ(told(QAccessible::NameChanged, Slot::playPause), 1) << "Play became Pause";
    speech().seekToFrame(24000 * 10);
    drainEvents();
    EXPECT_GE(told(QAccessible::ValueChanged, Slot::slider), 1);
    speech().cycleSpeed();
    drainEvents();
    EXPECT_EQ(told(QAccessible::NameChanged, Slot::speed), 1);

    // An error is an alert the moment it shows; its text and its action are announced as they change.
    g_told.clear();
    speech().publishError(SpeechError::noTextSelected());
    drainEvents();
    EXPECT_EQ(told(QAccessible::ObjectShow, Slot::banner), 1);
    EXPECT_EQ(told(QAccessible::Alert, Slot::banner), 1);
    EXPECT_EQ(told(QAccessible::ObjectShow, Slot::bannerAction), 0);
    speech().publishError(SpeechError::accessibilityPermissionMissing());
    drainEvents();
    EXPECT_EQ(told(QAccessible::NameChanged, Slot::banner), 1);
    EXPECT_EQ(told(QAccessible::ObjectShow, Slot::bannerAction), 1);

    g_told.clear();
    viewModel().setHovered(false);
    run(1500ms);
    for (Slot s : kControls)
        EXPECT_EQ(told(QAccessible::ObjectHide, s), 1) << int(s);
    for (Slot s : { Slot::slider, Slot::banner, Slot::bannerAction })
        EXPECT_EQ(told(QAccessible::ObjectHide, s), 1) << int(s);
}

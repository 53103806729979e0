// Which selection a Wayland session reads from: the seat's primary selection through data-control
// whenever it has one, the X selections for the clipboard, the focus and everything the seat lacks.

#include "platform/capture/WaylandSessionSelection.h"

#include "TestSupport.h"
#include "platform/clock/Clock.h"

#include <gtest/gtest.h>

using namespace orvanta;

namespace {

// A selection that answers every conversion with its own name, so the test sees who answered.
class NamedSelection : public SystemSelection {
public:
    NamedSelection(QByteArray name, bool available, bool primaryOwner)
        : m_name(std::move(name)), m_available(available), m_primaryOwner(primaryOwner)
    {
    }
    bool isAvailable() const override { return m_available; }
    bool hasOwner(SelectionKind kind) const override { return kind == SelectionKind::clipboard || m_primaryOwner; }
    Task<std::optional<QByteArray>> convert(SelectionKind, QByteArray, std::chrono::milliseconds, Scheduler &) override
    {
        return Task<std::optional<QByteArray>>::fromValue(m_name);
    }
    QStringList focusedWindowClass() const override { return { QString::fromLatin1(m_name) }; }
    bool readsWaylandWindows() const override { return m_available && m_name == "seat"; }

private:
    QByteArray m_name;
    bool m_available;
    bool m_primaryOwner;
};

} // namespace

TEST(WaylandSessionSelection, ReadsThePrimarySelectionFromTheSeatWhenItHasOneAndTheRestFromX11)
{
    struct Case {
        bool seatAvailable;
        bool seatHasPrimary;
        QByteArray primaryFrom;
    };
    const Case cases[] = {
        { true, true, "seat" },
        // Nothing selected on the seat, or no data-control (GNOME, older compositors): X11's PRIMARY.
        { true, false, "x11" },
        { false, false, "x11" },
    };
    for (const Case &c : cases) {
        NamedSelection x11("x11", true, true);
        NamedSelection seat("seat", c.seatAvailable, c.seatHasPrimary);
        WaylandSessionSelection session(x11, seat);
        EXPECT_TRUE(session.isAvailable());
        EXPECT_EQ(session.convert(SelectionKind::primary, "UTF8_STRING", std::chrono::milliseconds(500),
                      Scheduler::system())
                      .result(),
            c.primaryFrom);
        EXPECT_EQ(session.convert(SelectionKind::clipboard, "UTF8_STRING", std::chrono::milliseconds(500),
                      Scheduler::system())
                      .result(),
            QByteArray("x11"));
        EXPECT_EQ(session.focusedWindowClass(), QStringList { QStringLiteral("x11") });
        EXPECT_EQ(session.readsWaylandWindows(), c.seatAvailable);
    }
}

TEST(WaylandSessionSelection, OnGnomeXWaylandCarriesWaylandWindowsSelections)
{
    NamedSelection x11("x11", true, true);
    NamedSelection seat("seat", false, false);
    WaylandSessionSelection session(x11, seat);
    const QByteArray saved = qgetenv("XDG_CURRENT_DESKTOP");
    qputenv("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
    EXPECT_TRUE(session.readsWaylandWindows());
    qputenv("XDG_CURRENT_DESKTOP", "LXQt");
    EXPECT_FALSE(session.readsWaylandWindows());
    qputenv("XDG_CURRENT_DESKTOP", saved);
}

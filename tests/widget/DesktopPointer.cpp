#include "DesktopPointer.h"

#include "KWinFakeInput.h"
#include "RemoteDesktopInput.h"

namespace orvanta::test {

namespace {

// Linux input codes and the X keysym, as the two APIs take them.
constexpr int kLeftButton = 0x110;
constexpr std::uint32_t kShiftCode = 42;
constexpr std::uint32_t kShiftKeysym = 0xffe1;
constexpr std::uint32_t kXCode = 45;
constexpr std::uint32_t kXKeysym = 0x78;

} // namespace

DesktopPointer::DesktopPointer(DesktopSession::Desktop desktop, const DesktopSession &session)
{
    if (desktop == DesktopSession::Desktop::kde) {
        m_kwin = std::make_unique<KWinFakeInput>(session.waylandSocket().toStdString());
        if (!m_kwin->isReady())
            m_error = QStringLiteral("KWin offers no fake input on ") + session.waylandSocket();
        return;
    }
    m_mutter = std::make_unique<RemoteDesktopInput>(session.value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")));
}

DesktopPointer::~DesktopPointer() = default;

bool DesktopPointer::isReady() const
{
    return m_mutter ? m_mutter->isReady() : m_error.isEmpty();
}

QString DesktopPointer::error() const
{
    return m_mutter ? m_mutter->error() : m_error;
}

bool DesktopPointer::moveTo(QPoint global)
{
    if (m_kwin)
        return m_kwin->moveTo(global.x(), global.y());
    return m_mutter->moveTo(global.x(), global.y());
}

bool DesktopPointer::click(QPoint global)
{
    if (!moveTo(global))
        return false;
    if (m_kwin)
        return m_kwin->click(kLeftButton);
    return m_mutter->click(kLeftButton);
}

bool DesktopPointer::tapShift()
{
    return tap(kShiftCode, kShiftKeysym);
}

bool DesktopPointer::tapX()
{
    return tap(kXCode, kXKeysym);
}

bool DesktopPointer::tap(std::uint32_t code, std::uint32_t keysym)
{
    if (m_kwin)
        return m_kwin->key(code, true) && m_kwin->key(code, false);
    return m_mutter->tap(keysym);
}

} // namespace orvanta::test

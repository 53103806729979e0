#pragma once

// A hand on a desktop session's own input for the panel's desktop tests: moves the pointer to a
// point of the screen and clicks there, and taps Shift (a seat has no keyboard, and no window the
// keyboard focus, until a key has been pressed) or X (a key the focused window reports). GNOME
// through mutter's RemoteDesktop API on the session's bus, KDE through KWin's fake-input protocol.

#include "DesktopSession.h"

#include <QPoint>
#include <QString>

#include <cstdint>

#include <memory>

namespace orvanta::test {

class KWinFakeInput;
class RemoteDesktopInput;

class DesktopPointer
{
public:
    DesktopPointer(DesktopSession::Desktop desktop, const DesktopSession &session);
    ~DesktopPointer();
    DesktopPointer(const DesktopPointer &) = delete;
    DesktopPointer &operator=(const DesktopPointer &) = delete;

    bool isReady() const;
    QString error() const;

    bool moveTo(QPoint global);
    bool click(QPoint global);
    bool tapShift();
    bool tapX();

private:
    bool tap(std::uint32_t code, std::uint32_t keysym);

    std::unique_ptr<KWinFakeInput> m_kwin;
    std::unique_ptr<RemoteDesktopInput> m_mutter;
    QString m_error;
};

} // namespace orvanta::test

#pragma once

// A hand on a desktop session's own input for the panel's desktop tests: moves the pointer to a
// point of the screen and clicks there, and taps Shift (a seat has no keyboard, and no window the
// keyboard focus, until a key has been pressed). GNOME through mutter's RemoteDesktop API on the
// session's bus, KDE through KWin's fake-input protocol.

#include "DesktopSession.h"

#include <QPoint>
#include <QString>
#include <QVariantList>

#include <memory>

namespace orvanta::test {

class KWinFakeInput;

class DesktopPointer
{
public:
    DesktopPointer(DesktopSession::Desktop desktop, const DesktopSession &session);
    ~DesktopPointer();
    DesktopPointer(const DesktopPointer &) = delete;
    DesktopPointer &operator=(const DesktopPointer &) = delete;

    bool isReady() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

    bool moveTo(QPoint global);
    bool click(QPoint global);
    bool tapShift();

private:
    bool call(const QString &method, const QVariantList &args);

    std::unique_ptr<KWinFakeInput> m_kwin;
    QString m_bus;
    QString m_session;
    QString m_error;
};

} // namespace orvanta::test

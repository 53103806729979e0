#include "shell/AccessibilitySettings.h"

#include "narration/TextCaptureManager.h"

#include <QMessageBox>
#include <QPointer>

namespace orvanta {

QString accessibilityExplanation(bool selectionReadable, bool waylandSession, bool everyProgram)
{
    QString text = QStringLiteral("Orvanta reads the text you select in other programs; there is no permission to "
                                  "grant. It reads every program on X11 desktops, and under Wayland on GNOME, KDE "
                                  "Plasma and other desktops that offer the wlr data-control protocol (such as sway).");
    if (waylandSession && selectionReadable && !everyProgram)
        text += QStringLiteral("\n\nThis Wayland desktop lets Orvanta read only programs that run through X11 "
                               "(XWayland). To read every program, log in to an X11 (Xorg) session.");
    text += selectionReadable ? QStringLiteral("\n\nSelection reading is available.")
                              : QStringLiteral("\n\nSelection reading is not available in this session.");
    return text;
}

bool isWaylandSession()
{
    return qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

void openAccessibilitySettings()
{
    TextCaptureManager &capture = TextCaptureManager::shared();
    const bool readable = capture.requestAccessibilityPermission();
    static QPointer<QMessageBox> box;
    if (!box) {
        box = new QMessageBox(
            QMessageBox::Information, QStringLiteral("Selection Reading"), QString(), QMessageBox::Ok);
        box->setAttribute(Qt::WA_DeleteOnClose);
    }
    box->setText(accessibilityExplanation(readable, isWaylandSession(), capture.readsEveryProgram()));
    box->show();
    box->raise();
    box->activateWindow();
}

} // namespace orvanta

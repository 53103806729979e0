#include "shell/AccessibilitySettings.h"

#include "narration/TextCaptureManager.h"

#include <QMessageBox>
#include <QPointer>

namespace orvanta {

QString accessibilityExplanation(bool selectionReadable, bool waylandSession)
{
    QString text = QStringLiteral("Orvanta reads the text you select in other programs. On Linux this needs an X11 "
                                  "session with the XTest extension; there is no permission to grant.");
    if (waylandSession)
        text += QStringLiteral("\n\nThis is a Wayland session: only programs that run through X11 (XWayland) can be "
                               "read. To read every program, log in to an X11 (Xorg) session.");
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
    const bool readable = TextCaptureManager::shared().requestAccessibilityPermission();
    static QPointer<QMessageBox> box;
    if (!box) {
        box = new QMessageBox(
            QMessageBox::Information, QStringLiteral("Selection Reading"), QString(), QMessageBox::Ok);
        box->setAttribute(Qt::WA_DeleteOnClose);
    }
    box->setText(accessibilityExplanation(readable, isWaylandSession()));
    box->show();
    box->raise();
    box->activateWindow();
}

} // namespace orvanta

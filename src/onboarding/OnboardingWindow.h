#pragma once

// The window around the onboarding view: its own title bar with the title and a close button and
// no window-manager frame. Window managers that draw their own buttons (openbox) ignore the request
// for a close button only and add minimise and maximise; this one has nothing else to offer.

#include <QPoint>
#include <QWidget>

#include <optional>

class QLabel;

namespace orvanta {

class OnboardingTitleBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 28;
    static constexpr int kCloseButtonSize = 14;
    static constexpr int kCloseButtonMargin = 10;

    explicit OnboardingTitleBar(const QString &title, QWidget *parent = nullptr);

    QWidget *closeButton() const { return m_closeButton; }
    QString title() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QLabel *m_title = nullptr;
    QWidget *m_closeButton = nullptr;
    // Where the pointer took hold of the window, when the window manager cannot move it itself.
    std::optional<QPoint> m_dragOffset;
};

// A top-level window holding the view under the title bar, fixed at the view's size plus the bar.
// Closing it (its button, or the window manager's close) hides it, as a framed window would.
QWidget *makeOnboardingWindow(QWidget *view, const QString &title);

} // namespace orvanta

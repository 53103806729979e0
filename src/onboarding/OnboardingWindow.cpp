#include "onboarding/OnboardingWindow.h"

#include "onboarding/OnboardingLook.h"
#include "ui/Palette.h"
#include "ui/VisualEffectView.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QWindow>

namespace orvanta {

namespace {

constexpr double kCrossInset = 4.0;
constexpr double kCrossPenWidth = 1.6;
constexpr double kCloseIdleOpacity = 0.55;
constexpr double kCloseHoverOpacity = 0.9;
constexpr double kCloseHoverFill = 0.12;
constexpr double kDividerOpacity = 0.08;
constexpr int kTitlePixelSize = 13;

// A round button with a cross: dim, brighter with a soft disc under the pointer.
class CloseButton final : public QAbstractButton {
public:
    explicit CloseButton(QWidget *parent) : QAbstractButton(parent)
    {
        setFixedSize(OnboardingTitleBar::kCloseButtonSize, OnboardingTitleBar::kCloseButtonSize);
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(QStringLiteral("Close"));
        setToolTip(QStringLiteral("Close"));
        setAttribute(Qt::WA_Hover);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool hot = underMouse() || isDown();
        if (hot) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(Palette::white(kCloseHoverFill));
            painter.drawEllipse(rect());
        }
        QPen pen(Palette::white(hot ? kCloseHoverOpacity : kCloseIdleOpacity), kCrossPenWidth);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        const QRectF cross = QRectF(rect()).adjusted(kCrossInset, kCrossInset, -kCrossInset, -kCrossInset);
        painter.drawLine(cross.topLeft(), cross.bottomRight());
        painter.drawLine(cross.topRight(), cross.bottomLeft());
    }
};

} // namespace

OnboardingTitleBar::OnboardingTitleBar(const QString &title, QWidget *parent) : QWidget(parent)
{
    setFixedHeight(kHeight);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(kCloseButtonMargin, 0, kCloseButtonMargin, 0);
    // The title stays centred on the bar: an empty box on the left balances the button.
    layout->addSpacing(kCloseButtonSize);
    m_title = onboarding::label(title, onboarding::styleFont(kTitlePixelSize, QFont::DemiBold), Palette::white(0.7),
        this, false, Qt::AlignCenter);
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(m_title, 1);
    auto *close = new CloseButton(this);
    connect(close, &QAbstractButton::clicked, this, [this] { window()->close(); });
    layout->addWidget(close, 0, Qt::AlignVCenter);
    m_closeButton = close;
}

QString OnboardingTitleBar::title() const
{
    return m_title->text();
}

void OnboardingTitleBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), VisualEffectView::topTint(VisualEffectView::Material::underWindowBackground));
    painter.fillRect(QRect(0, height() - 1, width(), 1), Palette::white(kDividerOpacity));
}

void OnboardingTitleBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // The window manager moves the window when it can; otherwise it follows the pointer by hand.
    QWindow *handle = window()->windowHandle();
    if (handle && handle->startSystemMove())
        return;
    m_dragOffset = event->globalPosition().toPoint() - window()->frameGeometry().topLeft();
}

void OnboardingTitleBar::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragOffset)
        window()->move(event->globalPosition().toPoint() - *m_dragOffset);
    QWidget::mouseMoveEvent(event);
}

void OnboardingTitleBar::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragOffset.reset();
    QWidget::mouseReleaseEvent(event);
}

QWidget *makeOnboardingWindow(QWidget *view, const QString &title)
{
    auto *window = new QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window->setWindowTitle(title);
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new OnboardingTitleBar(title, window));
    layout->addWidget(view);
    const QSize viewSize = view->size().expandedTo(view->minimumSize());
    window->setFixedSize(viewSize.width(), viewSize.height() + OnboardingTitleBar::kHeight);
    return window;
}

} // namespace orvanta

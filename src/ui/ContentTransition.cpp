#include "ui/ContentTransition.h"

#include "ui/Animator.h"
#include "ui/ScaleFadeEffect.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace orvanta {

namespace {

const QString kProgress = QStringLiteral("progress");

} // namespace

// The outgoing snapshot, over the content's parent where the content was; it never takes input.
class ContentTransition::Ghost : public QWidget {
public:
    explicit Ghost(QWidget *parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        hide();
    }

    QPixmap pixmap;
    double scale = 1.0;
    double opacity = 1.0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (pixmap.isNull() || opacity <= 0.0)
            return;
        QPainter painter(this);
        painter.setOpacity(opacity);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QPointF centre = QRectF(rect()).center();
        painter.translate(centre);
        painter.scale(scale, scale);
        painter.translate(-centre);
        painter.drawPixmap(0, 0, pixmap);
    }
};

ContentTransition::ContentTransition(QWidget *content, Clock &clock, Scheduler &scheduler, QObject *parent)
    : QObject(parent), m_content(content), m_animator(new Animator(clock, scheduler, this)),
      m_effect(new ScaleFadeEffect(content)), m_ghost(new Ghost(content->parentWidget()))
{
    m_animator->setValue(kProgress, 1.0);
    // Drawn directly while nothing moves: an effect at rest would still redirect every paint.
    m_effect->setEnabled(false);
    content->setGraphicsEffect(m_effect);
    connect(m_animator, &Animator::frame, this, &ContentTransition::apply);
}

ContentTransition::~ContentTransition() = default;

void ContentTransition::prepare()
{
    if (!m_content || !m_content->isVisible())
        return;
    // A change during a transition starts from what is on screen now: the new content as it shows.
    m_snapshot = m_content->grab();
    m_snapshotGeometry = m_content->geometry();
}

void ContentTransition::run(double scale, const Animation &animation)
{
    m_scale = scale;
    m_animator->setValue(kProgress, 0.0);
    m_animator->animateTo(kProgress, 1.0, animation);
    // After the jump to the start, which, settled as it is, lets any earlier snapshot go.
    m_ghost->pixmap = std::exchange(m_snapshot, QPixmap());
    m_ghost->setGeometry(m_snapshotGeometry);
    apply();
}

bool ContentTransition::isRunning() const
{
    return m_animator->isAnimating(kProgress);
}

double ContentTransition::progress() const
{
    return m_animator->value(kProgress);
}

bool ContentTransition::showsOutgoing() const
{
    return m_ghost->isVisible();
}

void ContentTransition::apply()
{
    const bool running = isRunning();
    const double p = progress();
    m_effect->setScale(m_scale + (1.0 - m_scale) * p);
    m_effect->setOpacity(p);
    m_effect->setEnabled(running);

    const bool ghostShown = running && !m_ghost->pixmap.isNull();
    if (ghostShown) {
        m_ghost->scale = 1.0 - (1.0 - m_scale) * p;
        m_ghost->opacity = std::clamp(1.0 - p, 0.0, 1.0);
        m_ghost->raise();
        m_ghost->show();
        m_ghost->update();
    } else {
        m_ghost->hide();
        m_ghost->pixmap = QPixmap();
    }
}

} // namespace orvanta

#pragma once

// Replaces what a content widget shows with a transition: the outgoing look (a snapshot taken just
// before the change) shrinks to the given scale and fades out where it was, while the widget, with
// its new content, grows from that scale and fades in. Both move on one animation.
//
//     m_transition->prepare();            // before switching pages
//     showPage(next);
//     m_transition->run(0.98, Animation::spring(0.4, 0.8));

#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QRect>

class QWidget;

namespace orvanta {

class Animation;
class Animator;
class Clock;
class Scheduler;
class ScaleFadeEffect;

class ContentTransition : public QObject {
    Q_OBJECT

public:
    // content must have a parent widget: the outgoing snapshot is drawn over it there.
    ContentTransition(QWidget *content, Clock &clock, Scheduler &scheduler, QObject *parent = nullptr);
    ~ContentTransition() override;

    void prepare();
    void run(double scale, const Animation &animation);

    bool isRunning() const;
    // 0 at the start of the transition, 1 once it has settled.
    double progress() const;
    // The outgoing look while it is still on screen, for tests.
    bool showsOutgoing() const;

private:
    class Ghost;
    void apply();

    QPointer<QWidget> m_content;
    Animator *m_animator;
    ScaleFadeEffect *m_effect;
    Ghost *m_ghost;
    QPixmap m_snapshot;
    QRect m_snapshotGeometry;
    double m_scale = 1.0;
};

} // namespace orvanta

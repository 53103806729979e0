#pragma once

// A box of the onboarding and settings windows: a rounded rectangle filled white at a low opacity and
// outlined, behind whatever layout it holds.

#include <QColor>
#include <QWidget>

namespace orvanta {

class RoundedPanel : public QWidget {
    Q_OBJECT

public:
    RoundedPanel(
        qreal cornerRadius, const QColor &fill, const QColor &stroke, qreal strokeWidth = 1, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_radius;
    QColor m_fill;
    QColor m_stroke;
    qreal m_strokeWidth;
};

} // namespace orvanta

#pragma once

// A rounded bar filled with a gradient through a list of colours, leading edge to trailing edge.

#include <QColor>
#include <QList>
#include <QWidget>

namespace orvanta {

class GradientBar : public QWidget {
    Q_OBJECT

public:
    GradientBar(const QList<QColor> &colors, int height, qreal cornerRadius, QWidget *parent = nullptr);

    QSize sizeHint() const override { return { m_height, m_height }; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<QColor> m_colors;
    int m_height;
    qreal m_radius;
};

} // namespace orvanta

#pragma once

// Draws a widget scaled about its centre and faded: the look of a view coming in or going out. At
// full size and opacity it draws the widget directly.

#include <QGraphicsEffect>

namespace orvanta {

class ScaleFadeEffect : public QGraphicsEffect {
    Q_OBJECT

public:
    explicit ScaleFadeEffect(QObject *parent = nullptr);

    double scale() const { return m_scale; }
    double opacity() const { return m_opacity; }
    void setScale(double scale);
    void setOpacity(double opacity);

protected:
    void draw(QPainter *painter) override;

private:
    double m_scale = 1.0;
    double m_opacity = 1.0;
};

} // namespace orvanta

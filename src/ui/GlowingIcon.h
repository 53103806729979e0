#pragma once

// A symbol in front of a soft glow of a colour, or on a flat disc of it (the settings badges). X11
// has no blur, so the glow is a radial fade.

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

namespace orvanta {

class GlowingIcon : public QWidget {
    Q_OBJECT

public:
    struct Look {
        QString symbol;
        QColor symbolColor;
        int symbolSize = 48;
        QColor glowColor;
        // The glowing circle's size; the widget takes the larger of it and the symbol.
        int glowDiameter = 100;
        // A halo right around the symbol; clear for none.
        QColor symbolShadow = Qt::transparent;
        // A flat disc instead of the glow.
        bool solid = false;
        QFont::Weight symbolWeight = QFont::Normal;
    };

    explicit GlowingIcon(const Look &look, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Look m_look;
};

} // namespace orvanta

#pragma once

// A symbol centred on a faintly filled circle of its colour (the avatar, the permission badge).

#include <QColor>
#include <QFont>
#include <QWidget>

namespace orvanta {

class SymbolBadge : public QWidget {
    Q_OBJECT

public:
    SymbolBadge(const QString &symbolName, int diameter, int symbolSize, QFont::Weight weight, const QColor &color,
        double fillOpacity, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    int m_symbolSize;
    QFont::Weight m_weight;
    QColor m_color;
    double m_fillOpacity;
};

} // namespace orvanta

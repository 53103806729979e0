#pragma once

// One symbol at a size and colour, sized to it. bounce() gives it the short jump status symbols make
// when their value flips.

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

namespace orvanta {

class Animator;
class Clock;
class Scheduler;

class SymbolView : public QWidget {
    Q_OBJECT

public:
    // The scale a bounce starts from, and its spring.
    static constexpr double kBounceScale = 1.3;
    static constexpr double kBounceResponse = 0.35;
    static constexpr double kBounceDamping = 0.45;

    SymbolView(const QString &symbol, int pixelSize, const QColor &color, QWidget *parent = nullptr);
    ~SymbolView() override;

    void setSymbol(const QString &symbol, const QColor &color, QFont::Weight weight = QFont::Normal);
    QString symbol() const { return m_symbol; }
    QColor color() const { return m_color; }
    void bounce(Clock &clock, Scheduler &scheduler);

    QSize sizeHint() const override { return { m_size, m_size }; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    int m_size;
    QColor m_color;
    QFont::Weight m_weight = QFont::Normal;
    Animator *m_animator = nullptr;
};

} // namespace orvanta

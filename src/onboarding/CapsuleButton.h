#pragma once

// The buttons of the onboarding window draw their own label: text (and optionally a symbol or a
// spinner before it) over a capsule or rounded rectangle, with an optional outline and soft glow.
// No system bezel; the whole painted shape takes clicks.

#include <QAbstractButton>
#include <QColor>
#include <QMargins>

#include <chrono>
#include <memory>

namespace orvanta {

class Scheduler;
class Timer;

class CapsuleButton : public QAbstractButton
{
    Q_OBJECT

public:
    struct Look
    {
        QColor fill = Qt::transparent;
        QColor text = Qt::white;
        QColor border = Qt::transparent;
        qreal borderWidth = 0;
        // A soft halo of this colour around the shape; clear for none.
        QColor glow = Qt::transparent;
        // Negative: a capsule (half the height).
        qreal cornerRadius = -1;
    };

    // The room the glow takes around the shape.
    static constexpr int kGlowMargin = 10;
    static constexpr std::chrono::milliseconds kSpinnerFrame{33};

    CapsuleButton(const QString &text, const QFont &font, const QMargins &padding, QWidget *parent = nullptr);
    ~CapsuleButton() override;

    void setLook(const Look &look);
    void setLabelFont(const QFont &font);
    const Look &look() const { return m_look; }
    // A symbol before the text.
    void setSymbol(const QString &name, int pixelSize, QFont::Weight weight = QFont::Normal, int spacing = 10);
    // A turning spinner before the text while on; the scheduler drives it.
    void setSpinning(bool spinning, Scheduler &scheduler);
    bool isSpinning() const { return bool(m_spinTimer); }
    // Stretches to the width it is given instead of hugging its label.
    void setFillsWidth(bool fills);
    // Reserves room for the glow even while none is drawn, so the shape does not move.
    void setGlowRoom(bool room);
    // The label (inside the padding) takes at least this much room, its content centred.
    void setMinimumContentSize(const QSize &size);
    // Drawn at half strength while disabled (for labels that have no disabled look of their own).
    void setDimsWhenDisabled(bool dims);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int glowMargin() const { return m_glowRoom ? kGlowMargin : 0; }
    QSize contentSize() const;
    // What the symbol, spinner and text take, before the minimum.
    QSize naturalContentSize() const;

    QFont m_font;
    QMargins m_padding;
    Look m_look;
    QString m_symbol;
    int m_symbolSize = 0;
    QFont::Weight m_symbolWeight = QFont::Normal;
    int m_symbolSpacing = 0;
    bool m_glowRoom = false;
    QSize m_minimumContent;
    bool m_dimsWhenDisabled = false;
    std::unique_ptr<Timer> m_spinTimer;
    int m_spinAngle = 0;
};

} // namespace orvanta

#pragma once

// The onboarding window's buttons: the shared pill (text, optionally a symbol, over a capsule or
// rounded rectangle with an optional outline) plus what onboarding's labels add to it: a soft glow,
// a turning spinner before the text, a minimum label size and a dimmed disabled state.

#include "ui/PillButton.h"

#include <chrono>
#include <memory>

namespace orvanta {

class Scheduler;
class Timer;

class CapsuleButton : public PillButton {
    Q_OBJECT

public:
    struct Look {
        QColor fill = Qt::transparent;
        QColor text = Qt::white;
        QColor border = Qt::transparent;
        qreal borderWidth = 0;
        // A soft halo of this colour around the shape; clear for none.
        QColor glow = Qt::transparent;
        qreal cornerRadius = PillLook::kCapsule;
    };

    // The room the glow takes around the shape.
    static constexpr int kGlowMargin = 10;
    static constexpr std::chrono::milliseconds kSpinnerFrame { 33 };

    CapsuleButton(const QString &text, const QFont &font, const QMargins &padding, QWidget *parent = nullptr);
    ~CapsuleButton() override;

    void setLook(const Look &look);
    const Look &capsuleLook() const { return m_look; }
    void setLabelFont(const QFont &font);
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
    // The shared pill's look for the current state; a spinner keeps a symbol's room free for itself.
    void applyLook();

    Look m_look;
    QFont m_font;
    QMargins m_padding;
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

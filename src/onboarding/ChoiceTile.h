#pragma once

// A selectable tile (voice chip, style card, theme swatch, package card): a button whose rounded
// background and outline show whether it is selected, holding a layout of labels. The selection
// can cross-fade.

#include <QAbstractButton>
#include <QColor>

#include <chrono>

namespace orvanta {

class Animator;
class Clock;
class Scheduler;

class ChoiceTile : public QAbstractButton {
    Q_OBJECT

public:
    struct Look {
        QColor fill;
        QColor stroke = Qt::transparent;
        qreal strokeWidth = 0;
    };

    static constexpr std::chrono::milliseconds kSelectionFade { 150 };

    ChoiceTile(qreal cornerRadius, const Look &normal, const Look &selected, QWidget *parent = nullptr);

    // Fades over kSelectionFade when a clock is given, changes at once otherwise.
    void setSelected(bool selected, Clock *clock = nullptr, Scheduler *scheduler = nullptr);
    bool isSelected() const { return m_selected; }
    void setNormalLook(const Look &look);
    // Labels inside pass their clicks to the tile.
    void addContent(QWidget *child);

    void paintEvent(QPaintEvent *event) override;

protected:
    void nextCheckState() override;

private:
    double selectedShare() const;

    qreal m_radius;
    Look m_normal;
    Look m_selectedLook;
    bool m_selected = false;
    Animator *m_animator = nullptr;
};

} // namespace orvanta

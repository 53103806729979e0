#pragma once

// The filled, rounded action buttons of the onboarding and settings windows: an optional symbol and
// a text on a capsule or rounded rectangle. The look is all the caller's; the button adds no pressed
// or disabled look of its own, so a view that wants one sets another look.

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QMargins>
#include <QString>

namespace orvanta {

struct PillLook
{
    // A negative radius draws a capsule (half the height).
    static constexpr qreal kCapsule = -1;

    QColor fill;
    QColor foreground = Qt::white;
    QColor border = Qt::transparent;
    qreal borderWidth = 0;
    qreal cornerRadius = kCapsule;
    QMargins padding{16, 10, 16, 10};
    int spacing = 6;
    QFont font;
    // Symbol before the text; none when empty.
    QString symbol;
    int symbolPixelSize = 14;
    QFont::Weight symbolWeight = QFont::Normal;
};

class PillButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit PillButton(QWidget *parent = nullptr);
    PillButton(const QString &text, const PillLook &look, QWidget *parent = nullptr);

    const PillLook &look() const { return m_look; }
    void setLook(const PillLook &look);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // For views that paint a pill themselves: the size it needs, and the pill in a rect.
    static QSizeF pillSize(const PillLook &look, const QString &text);
    static void paintPill(QPainter &painter, const QRectF &rect, const PillLook &look, const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PillLook m_look;
};

} // namespace orvanta

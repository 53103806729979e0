#pragma once

// A plain button whose padded, filled label takes the clicks: chips, pills and the small text
// buttons of the settings window. The label is any row of widgets.

#include <QAbstractButton>
#include <QColor>
#include <QMargins>

class QHBoxLayout;

namespace orvanta {

class FilledButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit FilledButton(QWidget *parent = nullptr);

    // The row that holds the label's widgets; they let the clicks through to the button.
    QHBoxLayout *content() const { return m_content; }
    void addContent(QWidget *widget);

    void setFill(const QColor &fill);
    void setBorder(const QColor &border);
    void setCornerRadius(qreal radius);
    void setPadding(int horizontal, int vertical);
    QColor fill() const { return m_fill; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    // A checkable one (a chip, a sidebar row) shows a selection its owner sets: a click alone does
    // not change it.
    void nextCheckState() override {}
    void childEvent(QChildEvent *event) override;

private:
    QHBoxLayout *m_content;
    QColor m_fill = Qt::transparent;
    QColor m_border = Qt::transparent;
    qreal m_radius = 0;
};

} // namespace orvanta

#pragma once

// Lays children out left to right in rows, starting a new row when the next child would cross the
// width (inside its margins); the same spacing between neighbours and between rows. Used by the chip
// rows of settings and onboarding.

#include <QLayout>
#include <QList>
#include <QPoint>
#include <QSize>

#include <optional>

namespace orvanta {

class FlowLayout : public QLayout {
    Q_OBJECT

public:
    struct Arrangement {
        // One top-left position per child, in child order, from the layout's top-left corner.
        QList<QPoint> positions;
        QSize size;
    };

    // maxWidth absent: no limit (one row). A child at the start of a row never wraps, so a child wider
    // than the limit sits alone on its row and the size can be wider than the limit.
    static Arrangement arrange(std::optional<int> maxWidth, const QList<QSize> &sizes, int spacing);

    explicit FlowLayout(int spacing, QWidget *parent = nullptr);
    ~FlowLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;

    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    QList<QSize> childSizes() const;

    QList<QLayoutItem *> m_items;
    int m_flowSpacing;
};

} // namespace orvanta

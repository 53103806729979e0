#include "settings/SettingsCard.h"

#include "settings/SettingsStyle.h"

#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace orvanta {

SettingsCard::SettingsCard(QLayout *content, QWidget *parent) : QWidget(parent)
{
    content->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    setLayout(content);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

SettingsCard *SettingsCard::chipRow(const QString &title, QLayout *chips, const QString &description)
{
    using namespace settings;
    auto *content = vstack(12);
    content->addWidget(label(title, 13, QFont::Medium, Tone::secondary));
    content->addLayout(chips);
    content->addWidget(label(description, 11, QFont::Normal, Tone::tertiary));
    return new SettingsCard(content);
}

void SettingsCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(Palette::white(0.08), 1));
    p.setBrush(Palette::white(0.05));
    p.drawRoundedRect(r, kCornerRadius, kCornerRadius);
}

} // namespace orvanta

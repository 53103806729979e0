#include "settings/SettingsCard.h"

#include "settings/SettingsStyle.h"
#include "ui/Palette.h"

#include <QLabel>
#include <QLayout>
#include <QVBoxLayout>

namespace orvanta {

namespace {

constexpr double kFillOpacity = 0.05;
constexpr double kBorderOpacity = 0.08;

} // namespace

SettingsCard::SettingsCard(QLayout *content, QWidget *parent)
    : RoundedPanel(kCornerRadius, Palette::white(kFillOpacity), Palette::white(kBorderOpacity), 1, parent)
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

} // namespace orvanta

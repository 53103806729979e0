#include "settings/AppearanceSection.h"

#include "narration/SpeechManager.h"
#include "narration/WidgetTheme.h"
#include "settings/ChipGroup.h"
#include "settings/FilledButton.h"
#include "ui/FlowLayout.h"
#include "settings/SettingsButtons.h"
#include "settings/SettingsCard.h"
#include "settings/SettingsServices.h"
#include "settings/SettingsStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

namespace orvanta {

using namespace settings;

namespace {

constexpr int kChipSpacing = 6;

// The theme's three accent colours left to right.
class Swatch : public QWidget {
public:
    explicit Swatch(WidgetTheme theme) : m_colors(orvanta::colors(theme)) { setFixedSize(24, 12); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient gradient(0, 0, width(), 0);
        for (int i = 0; i < m_colors.size(); ++i)
            gradient.setColorAt(m_colors.size() == 1 ? 0 : double(i) / double(m_colors.size() - 1), m_colors[i]);
        p.setPen(Qt::NoPen);
        p.setBrush(gradient);
        p.drawRoundedRect(QRectF(rect()), 3, 3);
    }

private:
    QList<QColor> m_colors;
};

} // namespace

AppearanceSection::AppearanceSection(SettingsServices &services, QWidget *parent) : SectionPage(services, parent)
{
    // Built once; a change of a choice fades the chips' colours.
    m_chips = new ChipGroup(services.clock, services.scheduler, this);
    connect(&services.speech, &SpeechManager::widgetAppearanceChanged, m_chips, &ChipGroup::refresh);
    connect(&services.speech, &SpeechManager::widgetThemeChanged, m_chips, &ChipGroup::refresh);
    rebuild();
}

void AppearanceSection::build(QVBoxLayout *column)
{
    SpeechManager &speech = m_services.speech;
    auto *styles = hstack(kChipSpacing);
    for (WidgetAppearance look : allCases<WidgetAppearance>()) {
        const bool dark = look == WidgetAppearance::Dark;
        auto *chip = describedChip(dark ? QStringLiteral("moon.fill") : QStringLiteral("sun.max.fill"), rawValue(look),
            dark ? QStringLiteral("Best for light backgrounds") : QStringLiteral("Best for dark backgrounds"),
            speech.widgetAppearance() == look);
        m_chips->add(chip, system(SystemColor::blue), [&speech, look] { return speech.widgetAppearance() == look; });
        connect(chip, &QAbstractButton::clicked, this, [this, look] { m_services.speech.setWidgetAppearance(look); });
        styles->addWidget(chip);
    }
    styles->addStretch();
    column->addWidget(SettingsCard::chipRow(QStringLiteral("Widget Style"), styles,
        QStringLiteral("Choose a widget style that works best with your typical background.")));

    auto *themes = new FlowLayout(kChipSpacing);
    for (WidgetTheme theme : allCases<WidgetTheme>()) {
        auto *chip = chipButton({ 10, 8, 8, system(SystemColor::blue) });
        chip->content()->setSpacing(6);
        chip->addContent(new Swatch(theme));
        chip->addContent(label(rawValue(theme), 11, QFont::Medium));
        chip->setAccessibleName(rawValue(theme));
        m_chips->add(chip, system(SystemColor::blue), [&speech, theme] { return speech.widgetTheme() == theme; });
        connect(chip, &QAbstractButton::clicked, this, [this, theme] { m_services.speech.setWidgetTheme(theme); });
        themes->addWidget(chip);
    }
    column->addWidget(SettingsCard::chipRow(QStringLiteral("Accent Theme"), themes,
        QStringLiteral("Customize the widget's accent colors for shimmer and highlights.")));
}

} // namespace orvanta

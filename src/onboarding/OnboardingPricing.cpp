#include "onboarding/OnboardingPricing.h"

#include "onboarding/CapsuleButton.h"
#include "onboarding/ChoiceTile.h"
#include "ui/GlowingIcon.h"
#include "onboarding/OnboardingLook.h"
#include "onboarding/OnboardingViewModel.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace orvanta {

using namespace onboarding;

namespace {

constexpr int kSpacing = 20;
constexpr double kGlowOpacity = 0.15;
constexpr double kSelectedFill = 0.2;
constexpr double kPopularFill = 0.1;
constexpr double kPopularStroke = 0.3;

QWidget *pricingHeader(QWidget *parent)
{
    auto *header = new QWidget(parent);
    auto *column = centredColumn(header, 8);
    const QColor purple = Palette::system(SystemColor::purple);
    GlowingIcon::Look look;
    look.symbol = QStringLiteral("sparkles");
    look.symbolColor = purple;
    look.symbolSize = 32;
    look.glowColor = Palette::withOpacity(purple, kGlowOpacity);
    look.glowDiameter = 60;
    addCentred(column, new GlowingIcon(look, header));
    column->addWidget(label(
        QStringLiteral("Ready for more?"), styleFont(TextStyle::title3, QFont::DemiBold), Palette::white(), header));
    column->addWidget(label(QStringLiteral("Get additional minutes to keep listening"), styleFont(TextStyle::body),
        Palette::secondary(), header));
    return header;
}

// The badge slot: the popular package's badge, or the same room left empty.
CapsuleButton *badge(bool popular, QWidget *parent)
{
    auto *badge = new CapsuleButton(popular ? QStringLiteral("POPULAR") : QStringLiteral(" "),
        styleFont(9, QFont::Bold), QMargins(8, 3, 8, 3), parent);
    CapsuleButton::Look look;
    look.fill = popular ? Palette::system(SystemColor::purple) : QColor(Qt::transparent);
    look.text = popular ? Palette::white() : QColor(Qt::transparent);
    badge->setLook(look);
    badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    badge->setFocusPolicy(Qt::NoFocus);
    return badge;
}

} // namespace

OnboardingPricing::OnboardingPricing(
    OnboardingViewModel &viewModel, Clock &clock, Scheduler &scheduler, QWidget *parent)
    : QWidget(parent), m_viewModel(viewModel), m_clock(clock), m_scheduler(scheduler)
{
    auto *column = centredColumn(this, kSpacing);
    column->addWidget(pricingHeader(this));

    const QColor purple = Palette::system(SystemColor::purple);
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    for (const OnboardingPackage &package : OnboardingPackage::packages()) {
        const ChoiceTile::Look normal = package.isPopular
            ? ChoiceTile::Look { Palette::withOpacity(purple, kPopularFill),
                  Palette::withOpacity(purple, kPopularStroke), 1 }
            : ChoiceTile::Look { Palette::white(0.05), Palette::white(0.1), 1 };
        auto *tile = new ChoiceTile(
            14, normal, ChoiceTile::Look { Palette::withOpacity(purple, kSelectedFill), purple, 2 }, this);
        tile->setObjectName(QStringLiteral("packageCard_") + package.id);
        tile->setAccessibleName(package.priceText() + QStringLiteral(", ") + package.hoursText());
        if (package.isPopular)
            tile->setAccessibleDescription(QStringLiteral("Popular"));
        tile->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        auto *content = new QVBoxLayout(tile);
        content->setContentsMargins(12, 16, 12, 16);
        content->setSpacing(8);
        auto *slot = badge(package.isPopular, tile);
        content->addWidget(slot, 0, Qt::AlignHCenter);
        auto *price = label(package.priceText(), styleFont(28, QFont::Bold), Palette::white(), tile, false);
        auto *hours = label(package.hoursText(), styleFont(TextStyle::caption), Palette::secondary(), tile, false);
        tile->addContent(price);
        tile->addContent(hours);
        content->addWidget(price);
        content->addWidget(hours);
        auto *opacity = new QGraphicsOpacityEffect(tile);
        opacity->setOpacity(1.0);
        opacity->setEnabled(false);
        tile->setGraphicsEffect(opacity);
        const OnboardingPackage chosen = package;
        connect(tile, &QAbstractButton::clicked, this, [this, chosen] { m_viewModel.setSelectedPackage(chosen); });
        row->addWidget(tile, 1);
        m_cards.append(Card { tile, opacity });
    }
    column->addLayout(row);

    m_purchase
        = new CapsuleButton(QStringLiteral("Continue"), styleFont(TextStyle::headline), QMargins(32, 14, 32, 14), this);
    m_purchase->setObjectName(QStringLiteral("purchaseButton"));
    connect(m_purchase, &QAbstractButton::clicked, this, [this] {
        if (const auto package = m_viewModel.selectedPackage())
            m_viewModel.purchase(package->id);
    });
    addCentred(column, m_purchase);

    m_error = label(QString(), styleFont(TextStyle::caption), Palette::system(SystemColor::red), this);
    m_error->setObjectName(QStringLiteral("purchaseError"));
    column->addWidget(m_error);

    m_freeMinutes = secondaryButton(QStringLiteral("Start with free minutes"), this);
    m_freeMinutes->setObjectName(QStringLiteral("freeMinutesButton"));
    m_freeMinutes->setLook(CapsuleButton::Look { Qt::transparent, Palette::secondary() });
    m_freeMinutes->setLabelFont(styleFont(TextStyle::subheadline));
    connect(m_freeMinutes, &QAbstractButton::clicked, this,
        [this] { m_viewModel.setCurrentStep(OnboardingStep::completion); });
    addCentred(column, m_freeMinutes);
    refresh();
}

void OnboardingPricing::refresh()
{
    const bool purchasing = m_viewModel.isPurchasing();
    const auto selected = m_viewModel.selectedPackage();
    const auto &rows = OnboardingPackage::packages();
    for (int i = 0; i < m_cards.size(); ++i) {
        Card &card = m_cards[i];
        card.tile->setSelected(selected && selected->id == rows[i].id, &m_clock, &m_scheduler);
        card.tile->setEnabled(!purchasing);
        card.opacity->setOpacity(purchasing ? kPurchasingOpacity : 1.0);
        card.opacity->setEnabled(purchasing);
    }

    m_purchase->setText(purchasing ? QStringLiteral("Opening...") : QStringLiteral("Continue"));
    m_purchase->setSpinning(purchasing, m_scheduler);
    setPrimaryLook(m_purchase, selected ? Palette::system(SystemColor::purple) : Palette::white(0.1),
        selected ? Palette::white() : Palette::white(0.3));
    m_purchase->setEnabled(selected && !purchasing);
    m_purchase->updateGeometry();

    const auto error = m_viewModel.purchaseError();
    m_error->setText(error.value_or(QString()));
    m_error->setVisible(error.has_value());
    m_freeMinutes->setEnabled(!purchasing);
}

} // namespace orvanta

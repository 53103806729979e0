#include "settings/UsageSection.h"

#include "account/AuthManager.h"
#include "account/KeychainHelper.h"
#include "platform/browser/Browser.h"
#include "platform/clock/Clock.h"
#include "platform/config/Config.h"
#include "settings/FilledButton.h"
#include "settings/SettingsButtons.h"
#include "settings/SettingsCard.h"
#include "settings/SettingsServices.h"
#include "settings/SettingsStyle.h"
#include "ui/Animator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>

namespace orvanta {

using namespace settings;

namespace {

constexpr char kUsagePath[] = "/usage";

QString chipChannel(UsagePeriod period)
{
    return QStringLiteral("chip%1").arg(int(period));
}

} // namespace

UsageSection::UsageSection(SettingsServices &services, QWidget *parent)
    : SectionPage(services, parent), m_chipAnimator(new Animator(services.clock, services.scheduler, this))
{
    for (UsagePeriod p : allCases<UsagePeriod>())
        m_chipAnimator->setValue(chipChannel(p), p == m_selectedPeriod ? 1 : 0);
    connect(m_chipAnimator, &Animator::frame, this, &UsageSection::paintChips);
    connect(&services.auth, &AuthManager::stateChanged, this, [this] {
        const bool stored = m_services.keychain.get(KeychainKey::accessToken).has_value();
        const bool appeared = stored && !m_accessTokenStored;
        m_accessTokenStored = stored;
        rebuild();
        // The account page coming on screen loads its figures.
        if (appeared && isVisible())
            loadUsageStats();
    });
    m_accessTokenStored = services.keychain.get(KeychainKey::accessToken).has_value();
    rebuild();
}

void UsageSection::showEvent(QShowEvent *event)
{
    SectionPage::showEvent(event);
    m_accessTokenStored = m_services.keychain.get(KeychainKey::accessToken).has_value();
    rebuild();
    if (m_accessTokenStored)
        loadUsageStats();
}

void UsageSection::selectPeriod(UsagePeriod period)
{
    m_selectedPeriod = period;
    for (UsagePeriod p : allCases<UsagePeriod>())
        m_chipAnimator->animateTo(chipChannel(p), p == period ? 1 : 0, Animation::easeInOut(kChipFadeDuration));
    loadUsageStats();
}

double UsageSection::chipSelection(UsagePeriod period) const
{
    return m_chipAnimator->value(chipChannel(period));
}

void UsageSection::paintChips()
{
    for (auto it = m_chips.cbegin(); it != m_chips.cend(); ++it) {
        if (it.value())
            paintChip(it.value(), chipSelection(it.key()), system(SystemColor::orange));
    }
}

void UsageSection::loadUsageStats()
{
    m_isLoading = true;
    rebuild();
    detach(load(++m_latestRequest, usageRequestValue(m_selectedPeriod)));
}

Task<void> UsageSection::load(quint64 request, QString period)
{
    QPointer<UsageSection> self(this);
    BalanceManager &balance = m_services.balance;
    const std::optional<BalanceManager::UsageStatsResponse> result = co_await balance.fetchUsageStats(period);
    // A later request supersedes this one: its answer alone is shown.
    if (!self || request != self->m_latestRequest)
        co_return;
    self->m_stats = result;
    self->m_loadFailed = !result.has_value();
    self->m_isLoading = false;
    self->rebuild();
    Q_EMIT self->loadFinished();
}

void UsageSection::build(QVBoxLayout *column)
{
    column->addWidget(m_accessTokenStored ? accountPage() : ownKeyPage());
}

QWidget *UsageSection::accountPage()
{
    auto *page = vstack(16);

    auto *period = vstack(12);
    period->addWidget(label(QStringLiteral("Time Period"), 13, QFont::Medium, Tone::secondary));
    auto *chips = hstack(6);
    for (UsagePeriod p : allCases<UsagePeriod>()) {
        auto *chip = chipButton({ 12, 6, 6, system(SystemColor::orange) });
        chip->addContent(label(rawValue(p), 12, QFont::Medium));
        chip->setAccessibleName(rawValue(p));
        // Marked chosen at once; the colours follow the fade.
        setChipSelected(chip, p == m_selectedPeriod, system(SystemColor::orange));
        paintChip(chip, chipSelection(p), system(SystemColor::orange));
        m_chips.insert(p, chip);
        connect(chip, &QAbstractButton::clicked, this, [this, p] { selectPeriod(p); });
        chips->addWidget(chip);
    }
    chips->addStretch();
    period->addLayout(chips);
    period->addWidget(label(dateRangeText(m_selectedPeriod, m_services.clock.now().toLocalTime().date(), QLocale()), 11,
        QFont::Normal, Tone::tertiary));
    page->addWidget(new SettingsCard(period));

    QString narrations = QStringLiteral("0");
    QString minutes = QStringLiteral("0");
    if (m_isLoading) {
        narrations = minutes = QStringLiteral("...");
    } else if (m_loadFailed) {
        // Zeros would read as the account's figures.
        narrations = minutes = QStringLiteral("\u2013");
    } else if (m_stats) {
        narrations = QString::number(m_stats->narrations);
        minutes = formatMinutes(m_stats->minutes);
    }
    auto *stats = hstack(12);
    stats->addWidget(statCard(QStringLiteral("waveform"), narrations, QStringLiteral("Narrations")));
    stats->addWidget(statCard(QStringLiteral("clock"), minutes, QStringLiteral("Minutes")));
    page->addLayout(stats);

    if (m_loadFailed && !m_isLoading) {
        auto *failed = label(QStringLiteral("Usage could not be loaded. Check your connection and sign-in, then "
                                            "choose a period to try again."),
            11, QFont::Normal, system(SystemColor::orange));
        failed->setWordWrap(true);
        failed->setObjectName(QStringLiteral("usageError"));
        page->addWidget(failed);
    }
    page->addWidget(label(QStringLiteral("Usage is tracked automatically with your Orvanta account."), 11,
        QFont::Normal, Tone::tertiary));
    return wrap(page);
}

QWidget *UsageSection::statCard(const QString &icon, const QString &value, const QString &title)
{
    auto *content = vstack(8);
    content->setContentsMargins(0, 8, 0, 8);
    content->addWidget(symbol(icon, 20, system(SystemColor::orange)), 0, Qt::AlignHCenter);
    auto *number = label(value, 18, QFont::DemiBold, Tone::primary);
    number->setObjectName(title);
    content->addWidget(number, 0, Qt::AlignHCenter);
    content->addWidget(label(title, 10, QFont::Medium, Tone::tertiary), 0, Qt::AlignHCenter);
    auto *outer = vstack(0);
    outer->addLayout(content);
    return new SettingsCard(outer);
}

QWidget *UsageSection::ownKeyPage()
{
    auto *page = vstack(16);
    auto *inner = vstack(16);
    inner->setContentsMargins(0, 12, 0, 12);
    inner->addWidget(symbol(QStringLiteral("chart.bar.xaxis"), 32, system(SystemColor::orange)), 0, Qt::AlignHCenter);
    auto *texts = vstack(4);
    texts->addWidget(label(QStringLiteral("Using Personal API Key"), 14, QFont::Medium), 0, Qt::AlignHCenter);
    texts->addWidget(label(QStringLiteral("Usage is tracked directly by OpenAI"), 12, QFont::Normal, Tone::secondary),
        0, Qt::AlignHCenter);
    inner->addLayout(texts);
    auto *dashboard = pillButton(system(SystemColor::orange), QStringLiteral("arrow.up.right.square"),
        QStringLiteral("View OpenAI Usage Dashboard"));
    connect(dashboard, &QAbstractButton::clicked, this,
        [this] { m_services.browser.openUrl(QUrl(m_services.config.openAiAccountUrl + QLatin1String(kUsagePath))); });
    inner->addWidget(dashboard, 0, Qt::AlignHCenter);
    auto *outer = vstack(0);
    outer->addLayout(inner);
    page->addWidget(new SettingsCard(outer));
    page->addWidget(label(QStringLiteral("When using your own API key, all usage is billed directly to your OpenAI "
                                         "account."),
        11, QFont::Normal, Tone::tertiary));
    return wrap(page);
}

} // namespace orvanta

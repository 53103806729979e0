#pragma once

// The account's usage per period as the backend reports it, or, with the own key, a pointer to the
// key owner's dashboard.

#include "account/BalanceManager.h"
#include "settings/SectionPage.h"
#include "settings/UsagePeriod.h"

#include <QMap>
#include <QPointer>

#include <chrono>
#include <optional>

namespace orvanta {

class Animator;
class FilledButton;

class UsageSection : public SectionPage {
    Q_OBJECT

public:
    // A change of period fades the chips' colours over this long.
    static constexpr std::chrono::milliseconds kChipFadeDuration { 150 };

    explicit UsageSection(SettingsServices &services, QWidget *parent = nullptr);

    UsagePeriod selectedPeriod() const { return m_selectedPeriod; }
    bool isLoading() const { return m_isLoading; }
    bool loadFailed() const { return m_loadFailed; }
    const std::optional<BalanceManager::UsageStatsResponse> &stats() const { return m_stats; }
    // How far each period's chip shows as selected (0..1).
    double chipSelection(UsagePeriod period) const;

    void selectPeriod(UsagePeriod period);
    // Fetches the selected period; only the latest request's answer is shown and ends the loading.
    void loadUsageStats();

Q_SIGNALS:
    void loadFinished();

protected:
    void build(QVBoxLayout *column) override;
    void showEvent(QShowEvent *event) override;

private:
    Task<void> load(quint64 request, QString period);
    QWidget *accountPage();
    QWidget *ownKeyPage();
    QWidget *statCard(const QString &icon, const QString &value, const QString &title);
    void paintChips();

    UsagePeriod m_selectedPeriod = UsagePeriod::allTime;
    std::optional<BalanceManager::UsageStatsResponse> m_stats;
    bool m_isLoading = false;
    bool m_loadFailed = false;
    quint64 m_latestRequest = 0;
    // The page is rebuilt while a fade runs: the fade lives here and paints whichever chips are current.
    Animator *m_chipAnimator;
    QMap<UsagePeriod, QPointer<FilledButton>> m_chips;
    // Read from the keyring when the section is shown and after a sign-in change.
    bool m_accessTokenStored = false;
};

} // namespace orvanta

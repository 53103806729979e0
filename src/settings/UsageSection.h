#pragma once

// The account's usage per period as the backend reports it, or, with the own key, a pointer to the
// key owner's dashboard.

#include "account/BalanceManager.h"
#include "settings/SectionPage.h"
#include "settings/UsagePeriod.h"

#include <optional>

namespace orvanta {

class UsageSection : public SectionPage {
    Q_OBJECT

public:
    explicit UsageSection(SettingsServices &services, QWidget *parent = nullptr);

    UsagePeriod selectedPeriod() const { return m_selectedPeriod; }
    bool isLoading() const { return m_isLoading; }
    bool loadFailed() const { return m_loadFailed; }
    const std::optional<BalanceManager::UsageStatsResponse> &stats() const { return m_stats; }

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

    UsagePeriod m_selectedPeriod = UsagePeriod::allTime;
    std::optional<BalanceManager::UsageStatsResponse> m_stats;
    bool m_isLoading = false;
    bool m_loadFailed = false;
    quint64 m_latestRequest = 0;
    // Read from the keyring when the section is shown and after a sign-in change.
    bool m_accessTokenStored = false;
};

} // namespace orvanta

#pragma once

// Who is signed in, the balance with a way to buy more, the two sign-in buttons while nobody is, and
// which speech source narrations use now.

#include "settings/SectionPage.h"

namespace orvanta {

class AccountSection : public SectionPage {
    Q_OBJECT

public:
    explicit AccountSection(SettingsServices &services, QWidget *parent = nullptr);

protected:
    void build(QVBoxLayout *column) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *signedInCard(const QString &email);
    QWidget *balanceCard();
    QWidget *notSignedInCard();
    QWidget *currentModeCard();
    void refreshBalanceIfSignedIn();

    // Read from the keyring when the section is shown and after a sign-in change, not on every paint.
    bool m_accessTokenStored = false;
};

} // namespace orvanta

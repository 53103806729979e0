#include "settings/AccountSection.h"

#include "account/AuthManager.h"
#include "account/BalanceManager.h"
#include "account/KeychainHelper.h"
#include "settings/FilledButton.h"
#include "settings/SettingsButtons.h"
#include "settings/SettingsCard.h"
#include "settings/SettingsServices.h"
#include "settings/SettingsStyle.h"
#include "ui/GlowingIcon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace orvanta {

using namespace settings;

AccountSection::AccountSection(SettingsServices &services, QWidget *parent) : SectionPage(services, parent)
{
    connect(&services.auth, &AuthManager::stateChanged, this, [this](const AuthState &state) {
        m_accessTokenStored = m_services.keychain.get(KeychainKey::accessToken).has_value();
        rebuild();
        if (state.isSignedIn() && isVisible())
            refreshBalanceIfSignedIn();
    });
    connect(&services.balance, &BalanceManager::balanceSecondsChanged, this, [this] { rebuild(); });
    connect(&services.auth, &AuthManager::currentErrorChanged, this, [this] { rebuild(); });
    m_accessTokenStored = services.keychain.get(KeychainKey::accessToken).has_value();
    rebuild();
}

void AccountSection::showEvent(QShowEvent *event)
{
    SectionPage::showEvent(event);
    m_accessTokenStored = m_services.keychain.get(KeychainKey::accessToken).has_value();
    rebuild();
    refreshBalanceIfSignedIn();
}

void AccountSection::refreshBalanceIfSignedIn()
{
    // The balance card fetches each time it comes on screen; the manager's throttle keeps that cheap.
    if (m_services.auth.state().isSignedIn())
        detach(m_services.balance.refreshBalance());
}

void AccountSection::build(QVBoxLayout *column)
{
    const AuthState state = m_services.auth.state();
    if (state.isSignedIn()) {
        column->addWidget(signedInCard(state.email()));
        column->addWidget(balanceCard());
    } else {
        column->addWidget(notSignedInCard());
    }
    column->addWidget(currentModeCard());
}

QWidget *AccountSection::signedInCard(const QString &email)
{
    auto *content = vstack(12);
    content->addWidget(label(QStringLiteral("Signed In As"), 13, QFont::Medium, Tone::secondary));
    auto *row = hstack(12);
    row->addWidget(
        symbolBadge(QStringLiteral("person.fill"), 40, 16, QFont::Medium, system(SystemColor::green), 0.2));
    auto *who = vstack(2);
    who->addWidget(label(email, 13, QFont::Medium));
    who->addWidget(label(QStringLiteral("Account active"), 11, QFont::Normal, system(SystemColor::green)));
    row->addWidget(wrap(who));
    row->addStretch();
    auto *signOut = textButton(QStringLiteral("Sign Out"), 11, QFont::Medium, toneColor(Tone::secondary));
    signOut->setPadding(12, 6);
    signOut->setCornerRadius(6);
    signOut->setFill(Palette::white(0.08));
    connect(signOut, &QAbstractButton::clicked, this, [this] { m_services.auth.signOut(); });
    row->addWidget(signOut);
    content->addLayout(row);
    return new SettingsCard(content);
}

QWidget *AccountSection::balanceCard()
{
    auto *content = vstack(12);
    content->addWidget(label(QStringLiteral("Balance"), 13, QFont::Medium, Tone::secondary));
    auto *row = hstack(16);
    auto *amount = vstack(4);
    auto *balance = label(m_services.balance.balanceText(), 32, QFont::Bold, Tone::primary);
    balance->setObjectName(QStringLiteral("balanceText"));
    amount->addWidget(balance);
    amount->addWidget(label(QStringLiteral("remaining"), 12, QFont::Normal, Tone::secondary));
    row->addWidget(wrap(amount));
    row->addStretch();
    auto *add
        = pillButton(system(SystemColor::green), QStringLiteral("plus.circle.fill"), QStringLiteral("Add Minutes"));
    connect(add, &QAbstractButton::clicked, this, [this] { m_services.balance.openPurchasePage(); });
    row->addWidget(add);
    content->addLayout(row);
    return new SettingsCard(content);
}

QWidget *AccountSection::notSignedInCard()
{
    auto *content = vstack(16);
    content->setAlignment(Qt::AlignHCenter);
    auto *inner = vstack(16);
    inner->setContentsMargins(0, 8, 0, 8);
    inner->addWidget(symbol(QStringLiteral("person.circle"), 40, toneColor(Tone::secondary)), 0, Qt::AlignHCenter);
    auto *texts = vstack(4);
    texts->addWidget(label(QStringLiteral("Not Signed In"), 15, QFont::Medium), 0, Qt::AlignHCenter);
    auto *note = label(
        QStringLiteral("Sign in to purchase minutes and sync across devices"), 12, QFont::Normal, Tone::secondary);
    note->setAlignment(Qt::AlignCenter);
    note->setWordWrap(true);
    texts->addWidget(note);
    inner->addLayout(texts);

    auto signInButton = [this](const QString &symbolName, const QString &title, const QColor &text, const QColor &fill,
                            const QColor &border, AuthProvider provider) {
        auto *button = new FilledButton;
        button->setPadding(16, 10);
        button->setCornerRadius(8);
        button->setFill(fill);
        button->setBorder(border);
        button->addContent(symbol(symbolName, 14, text));
        button->addContent(label(title, 13, QFont::Medium, text));
        button->setAccessibleName(title);
        connect(button, &QAbstractButton::clicked, this, [this, provider] { m_services.auth.startSignIn(provider); });
        return button;
    };
    auto *buttons = hstack(12);
    buttons->addStretch();
    buttons->addWidget(signInButton(QStringLiteral("apple.logo"), QStringLiteral("Apple"), Qt::black, Qt::white,
        Qt::transparent, AuthProvider::apple));
    buttons->addWidget(signInButton(QStringLiteral("g.circle.fill"), QStringLiteral("Google"), Qt::white,
        Palette::white(0.1), Palette::white(0.2), AuthProvider::google));
    buttons->addStretch();
    inner->addLayout(buttons);
    // A sign-in that could not even start (no browser) would otherwise look like a click that did nothing.
    if (const auto error = m_services.auth.currentError()) {
        auto *text = label(error->errorDescription(), 11, QFont::Normal, system(SystemColor::red));
        text->setObjectName(QStringLiteral("signInError"));
        text->setAlignment(Qt::AlignCenter);
        text->setWordWrap(true);
        inner->addWidget(text);
    }
    content->addLayout(inner);
    return new SettingsCard(content);
}

QWidget *AccountSection::currentModeCard()
{
    auto *content = vstack(8);
    content->addWidget(label(QStringLiteral("Current Mode"), 13, QFont::Medium, Tone::secondary));
    auto *row = hstack(8);
    const bool account = m_accessTokenStored;
    row->addWidget(symbol(account ? QStringLiteral("person.circle.fill") : QStringLiteral("key.fill"), 13,
        account ? system(SystemColor::green) : system(SystemColor::blue)));
    row->addWidget(label(account ? QStringLiteral("Using Account") : QStringLiteral("Using Own API Key"), 13));
    row->addWidget(label(account ? QStringLiteral("(Pay-as-you-go)") : QStringLiteral("(Direct to OpenAI)"), 11,
        QFont::Normal, Tone::secondary));
    row->addStretch();
    content->addLayout(row);
    return new SettingsCard(content);
}

} // namespace orvanta

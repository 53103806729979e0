// A first start of the whole program on the test display: onboarding opens, the browser sign-in
// comes back through a second start of the program carrying the callback, the free minutes show,
// the permission is there, the tutorial's sample is read aloud with the real shortcut and sound
// server, a package is bought in the (recorded) browser and its callback leads to the confirmation,
// and Get Started ends onboarding and hands over to the setup.

#include "ChildProcess.h"
#include "FakeAuthServer.h"
#include "FakeBackendServer.h"
#include "FakeSpeechServer.h"
#include "ScratchSettings.h"
#include "TestSupport.h"
#include "XTools.h"

#include "account/AuthManager.h"
#include "account/BalanceManager.h"
#include "account/KeychainHelper.h"
#include "app/AppDelegate.h"
#include "app/OrvantaApp.h"
#include "app/SingleInstance.h"
#include "narration/SpeechManager.h"
#include "onboarding/OnboardingTutorial.h"
#include "onboarding/OnboardingView.h"
#include "onboarding/SelectableTextView.h"
#include "platform/config/Config.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextCursor>

#include <gtest/gtest.h>

using namespace orvanta;
using namespace orvanta::test;
using namespace std::chrono_literals;

namespace {

const char *kAnonKey = "onboarding-e2e-anon-key";
const char *kEmail = "first.start@example.com";

// Stands in for the desktop's browser: remembers every page the program asked for.
class BrowserRecorder : public QObject {
    Q_OBJECT

public:
    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl &url) { opened.append(url); }
};

// Unregisters the recorder before it goes, whichever way the test ends.
struct BrowserHandlers {
    explicit BrowserHandlers(BrowserRecorder &recorder)
    {
        for (const QString &scheme : schemes())
            QDesktopServices::setUrlHandler(scheme, &recorder, "open");
    }
    ~BrowserHandlers()
    {
        for (const QString &scheme : schemes())
            QDesktopServices::unsetUrlHandler(scheme);
    }
    static QStringList schemes() { return { QStringLiteral("http"), QStringLiteral("https") }; }
};

// A later start of the program carrying a callback URL, as the browser starts it. The running
// program answers it from this event loop, which keeps turning meanwhile.
bool deliver(const QString &url)
{
    ChildProcess second(QStringLiteral(ORVANTA_PROGRAM), { url }, {}, ChildProcess::Errors::Captured);
    if (!spinUntil([&] { return !second.isRunning(); }, 30s))
        return false;
    if (second.exitCode() != 0) {
        ADD_FAILURE() << "second start: " << second.errors().toStdString();
        return false;
    }
    return true;
}

QAbstractButton *button(QWidget &view, const char *name)
{
    return view.findChild<QAbstractButton *>(QString::fromLatin1(name));
}

} // namespace

TEST(OnboardingEndToEnd, AFirstStartWalksFromSignInThroughTheTutorialAndAPurchaseToTheEnd)
{
    if (qEnvironmentVariableIsEmpty("PULSE_SERVER") || qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        GTEST_SKIP() << "needs the sound server and the session bus that scripts/test starts";

    FakeAuthServer auth(kAnonKey);
    FakeBackendServer backend;
    backend.http().on("POST", FakeSpeechServer::kBackendPath, [](const RecordedRequest &) {
        ScriptedResponse r;
        r.body = sinePcm(48000);
        r.contentType = FakeSpeechServer::kPcmContentType;
        r.chunked = true;
        r.splits = { 9600, 19200, 28800, 38400 };
        return r;
    });
    backend.setBalance(1200, 20);

    // This program's own corner: settings, runtime folder (the single-instance socket), keyring items.
    ScratchSettings settings;
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    qputenv(Config::kBackendUrlVar, QByteArray::fromStdString(backend.baseUrl()));
    qputenv(Config::kAuthUrlVar, QByteArray::fromStdString(auth.baseUrl()));
    qputenv(Config::kAuthAnonKeyVar, kAnonKey);
    qputenv(Config::kSecretServiceVar, "test.orvanta.onboarding-e2e");
    qputenv(Config::kOpenAiUrlVar, "http://127.0.0.1:9");
    KeychainHelper &keychain = KeychainHelper::shared();
    keychain.remove(KeychainKey::accessToken);
    keychain.remove(KeychainKey::refreshToken);
    keychain.remove(KeychainKey::openAIKey);

    BrowserRecorder browser;
    const BrowserHandlers handlers(browser);
    // Pages are handed over only on a desktop that names a browser; the recorder takes them first.
    qputenv("BROWSER", "browser-recorded-by-the-test");

    // As main() does it.
    OrvantaApp::configureApplication();
    SingleInstance instance(Config::instance().urlScheme);
    ASSERT_EQ(instance.start(QString::fromLatin1(SingleInstance::kOpenSettingsMessage)), SingleInstance::Role::primary)
        << instance.errorString().toStdString();
    OrvantaApp app;
    QObject::connect(&instance, &SingleInstance::messageReceived, &app.delegate(),
        [&app](const QString &message) { app.delegate().handleInstanceMessage(message); });
    app.launch(std::nullopt);

    ASSERT_TRUE(spinUntil([&] { return app.delegate().onboardingWindow() != nullptr; })) << "no onboarding";
    QWidget *window = app.delegate().onboardingWindow();
    ASSERT_TRUE(spinUntil([&] { return window->isVisible(); }));
    auto *view = window->findChild<OnboardingView *>();
    ASSERT_NE(view, nullptr);
    OnboardingViewModel &model = view->viewModel();
    EXPECT_EQ(view->size(), QSize(OnboardingView::kWidth, OnboardingView::kHeight));

    // Welcome, then the browser sign-in with its callback through a second start.
    button(*view, "continueButton")->click();
    ASSERT_EQ(model.currentStep(), OnboardingStep::signIn);
    button(*view, "googleButton")->click();
    ASSERT_TRUE(spinUntil([&] { return !browser.opened.isEmpty(); }));
    EXPECT_TRUE(browser.opened.last().toString().contains(QLatin1String("provider=google")));
    const std::string access = FakeAuthServer::makeToken(double(QDateTime::currentSecsSinceEpoch() + 3600), "first");
    auth.addAccessToken(access, kEmail);
    auth.addRefreshToken("first-refresh", kEmail);
    backend.acceptToken(access);
    ASSERT_TRUE(deliver(QStringLiteral("orvanta://auth/callback#access_token=%1&refresh_token=first-refresh")
                            .arg(QString::fromStdString(access))));
    ASSERT_TRUE(spinUntil([&] { return model.currentStep() == OnboardingStep::freeMinutes; }, 20s));
    EXPECT_EQ(view->findChild<QLabel *>(QStringLiteral("email"))->text(), QString::fromLatin1(kEmail));
    ASSERT_TRUE(spinUntil([&] { return BalanceManager::shared().balanceSeconds() == 1200; }));

    // The free minutes move on by themselves; on this display the selection can be read.
    ASSERT_TRUE(spinUntil([&] { return model.currentStep() == OnboardingStep::permissions; }, 10s));
    ASSERT_TRUE(spinUntil([&] { return button(*view, "continueButton")->isEnabled(); }, 10s));
    button(*view, "continueButton")->click();
    ASSERT_EQ(model.currentStep(), OnboardingStep::tutorial);

    // The try-it: part of the sample selected, the shortcut pressed, the narration playing.
    button(*view, "letsTryItButton")->click();
    window->activateWindow();
    ASSERT_TRUE(spinUntil([&] { return QGuiApplication::focusWindow() == window->windowHandle(); }));
    SelectableTextView *field = view->tutorial().sampleField();
    field->setFocus();
    ASSERT_TRUE(spinUntil([&] { return field->hasFocus(); }));
    QTextCursor cursor = field->textCursor();
    cursor.setPosition(0);
    cursor.setPosition(18, QTextCursor::KeepAnchor);
    field->setTextCursor(cursor);
    ASSERT_TRUE(xdotool({ QStringLiteral("key"), QStringLiteral("alt+super+d") }));
    ASSERT_TRUE(spinUntil([&] { return model.hasCompletedTryIt(); }, 20s)) << "the sample was not read aloud";
    const auto speech = backend.http().requests("POST", FakeSpeechServer::kBackendPath);
    ASSERT_EQ(speech.size(), 1u);
    EXPECT_NE(speech[0].body.find("\"input\":\"Welcome to Orvanta\""), std::string::npos) << speech[0].body;
    SpeechManager::shared().stop();

    for (const char *next : { "tryItNextButton", "voiceNextButton", "appearanceNextButton", "finishSetupButton" })
        button(*view, next)->click();
    ASSERT_EQ(model.currentStep(), OnboardingStep::pricing);

    // The purchase in the browser, then its callback through a second start.
    const qsizetype pagesBefore = browser.opened.size();
    button(*view, "purchaseButton")->click();
    ASSERT_TRUE(spinUntil([&] { return browser.opened.size() > pagesBefore && !model.isPurchasing(); }));
    EXPECT_EQ(model.purchaseError(), std::nullopt);
    EXPECT_TRUE(browser.opened.last().toString().contains(QLatin1String(
        "/api/auth/token-exchange?code=one-time-code&next=/api/credits/purchase-redirect?package=popular")));
    backend.setBalance(1200 + 8 * 3600, 500);
    ASSERT_TRUE(deliver(QStringLiteral("orvanta://purchase/success")));
    ASSERT_TRUE(spinUntil([&] { return model.currentStep() == OnboardingStep::purchaseConfirmation; }, 20s));
    ASSERT_TRUE(spinUntil([&] {
        return view->findChild<QLabel *>(QStringLiteral("balance"))->text() == QStringLiteral("Your balance: 8h 20m");
    }));
    EXPECT_EQ(view->findChild<QLabel *>(QStringLiteral("purchasedHours"))->text(),
        QStringLiteral("8 hours added to your account"));

    button(*view, "confirmationContinueButton")->click();
    ASSERT_EQ(model.currentStep(), OnboardingStep::completion);
    button(*view, "getStartedButton")->click();
    EXPECT_TRUE(QSettings().value(QStringLiteral("hasCompletedOnboarding")).toBool());
    ASSERT_TRUE(spinUntil([&] { return app.delegate().onboardingWindow() == nullptr; })) << "onboarding stayed open";

    keychain.remove(KeychainKey::accessToken);
    keychain.remove(KeychainKey::refreshToken);
}

#include "OnboardingEndToEndTest.moc"

// The six shortcuts on a hotkey service in memory: first start, stored values and their fallbacks,
// updates (publish, store, re-register), another program's combination, and what each shortcut does.

#include "FakeHotkeyService.h"
#include "HotkeyFixture.h"

#include <QSettings>
#include <QSignalSpy>

using namespace orvanta;
using namespace orvanta::test;
using namespace std::chrono_literals;

namespace {

using Shortcut = HotkeyManager::Shortcut;
constexpr unsigned kAltSuper = kHotkeyAlt | kHotkeySuper;

using HotkeyManagerTest = HotkeyTest<FakeHotkeyService>;

struct StoredKeys {
    Shortcut shortcut;
    const char *keyCodeKey;
    const char *modifiersKey;
    std::uint32_t defaultCode;
    void (HotkeyManager::*update)(HotkeyKey, Modifiers);
    void (HotkeyManager::*keyChanged)();
    void (HotkeyManager::*modifiersChanged)();
};

const StoredKeys kShortcuts[] = {
    { Shortcut::trigger, "hotkeyKeyCode", "hotkeyModifiers", 2, &HotkeyManager::updateHotkey,
        &HotkeyManager::currentKeyChanged, &HotkeyManager::currentModifiersChanged },
    { Shortcut::playPause, "playPauseKeyCode", "playPauseModifiers", 14, &HotkeyManager::updatePlayPauseHotkey,
        &HotkeyManager::playPauseKeyChanged, &HotkeyManager::playPauseModifiersChanged },
    { Shortcut::stop, "stopKeyCode", "stopModifiers", 12, &HotkeyManager::updateStopHotkey,
        &HotkeyManager::stopKeyChanged, &HotkeyManager::stopModifiersChanged },
    { Shortcut::skipBack, "skipBackKeyCode", "skipBackModifiers", 13, &HotkeyManager::updateSkipBackHotkey,
        &HotkeyManager::skipBackKeyChanged, &HotkeyManager::skipBackModifiersChanged },
    { Shortcut::skipForward, "skipForwardKeyCode", "skipForwardModifiers", 15, &HotkeyManager::updateSkipForwardHotkey,
        &HotkeyManager::skipForwardKeyChanged, &HotkeyManager::skipForwardModifiersChanged },
    { Shortcut::cycleSpeed, "cycleSpeedKeyCode", "cycleSpeedModifiers", 17, &HotkeyManager::updateCycleSpeedHotkey,
        &HotkeyManager::cycleSpeedKeyChanged, &HotkeyManager::cycleSpeedModifiersChanged },
};

QVariant stored(const char *key)
{
    return QSettings().value(QLatin1String(key));
}

} // namespace

TEST_F(HotkeyManagerTest, FirstStartRegistersTheDefaultsAndStoresAllTwelveValues)
{
    auto &m = manager();
    for (const auto &s : kShortcuts) {
        EXPECT_EQ(m.key(s.shortcut).carbonCode(), s.defaultCode) << s.keyCodeKey;
        EXPECT_EQ(m.modifiers(s.shortcut), 1572864u);
        EXPECT_TRUE(m.isRegistered(s.shortcut));
        EXPECT_EQ(stored(s.keyCodeKey).toULongLong(), s.defaultCode) << s.keyCodeKey;
        EXPECT_EQ(stored(s.modifiersKey).toULongLong(), 1572864u) << s.modifiersKey;
    }
    EXPECT_EQ(m.displayString(), QStringLiteral("Alt+Super+D"));
    EXPECT_EQ(m.displayParts(), (QStringList { "Alt", "Super", "D" }));
    EXPECT_EQ(m.playPauseKey(), HotkeyKey::e);
    EXPECT_EQ(m.cycleSpeedModifiers(), kOptionCommand);
    EXPECT_EQ(service.log,
        (std::vector<std::string> { "register 2/12", "register 14/12", "register 12/12", "register 13/12",
            "register 15/12", "register 17/12" }));
}

TEST_F(HotkeyManagerTest, StoredValuesFallBackOneByOne)
{
    struct Case {
        const char *what;
        std::vector<std::pair<const char *, QVariant>> stored;
        Shortcut shortcut;
        std::uint32_t code;
        Modifiers modifiers;
    };
    const QVariant missing;
    const Case cases[] = {
        { "trigger stored", { { "hotkeyKeyCode", 0x0Bu }, { "hotkeyModifiers", 0x40000ull } }, Shortcut::trigger, 0x0B,
            0x40000 },
        { "trigger as the settings file keeps it",
            { { "hotkeyKeyCode", QStringLiteral("11") }, { "hotkeyModifiers", QStringLiteral("262144") } },
            Shortcut::trigger, 0x0B, 0x40000 },
        { "trigger code outside the table", { { "hotkeyKeyCode", 52u }, { "hotkeyModifiers", 0x40000ull } },
            Shortcut::trigger, 0x02, 0x40000 },
        { "trigger modifiers missing", { { "hotkeyKeyCode", 0x0Bu } }, Shortcut::trigger, 0x02, kOptionCommand },
        { "trigger code missing", { { "hotkeyModifiers", 0x40000ull } }, Shortcut::trigger, 0x02, kOptionCommand },
        { "trigger code of another type",
            { { "hotkeyKeyCode", QStringLiteral("B") }, { "hotkeyModifiers", 0x40000ull } }, Shortcut::trigger, 0x02,
            kOptionCommand },
        { "trigger code negative", { { "hotkeyKeyCode", -1 }, { "hotkeyModifiers", 0x40000ull } }, Shortcut::trigger,
            0x02, kOptionCommand },
        { "trigger code past 32 bits", { { "hotkeyKeyCode", 0x100000001ull }, { "hotkeyModifiers", 0x40000ull } },
            Shortcut::trigger, 0x02, kOptionCommand },
        { "trigger modifiers a fraction", { { "hotkeyKeyCode", 0x0Bu }, { "hotkeyModifiers", 1.5 } }, Shortcut::trigger,
            0x02, kOptionCommand },
        { "stop key without modifiers", { { "stopKeyCode", 0x0Bu } }, Shortcut::stop, 0x0B, kOptionCommand },
        { "stop modifiers without key", { { "stopModifiers", 0x20000ull } }, Shortcut::stop, 0x0C, 0x20000 },
        { "stop code outside the table", { { "stopKeyCode", 200u }, { "stopModifiers", 0x20000ull } }, Shortcut::stop,
            0x0C, 0x20000 },
        { "stop modifiers a truth value", { { "stopKeyCode", 0x0Bu }, { "stopModifiers", true } }, Shortcut::stop, 0x0B,
            kOptionCommand },
        { "stop modifiers negative", { { "stopModifiers", QStringLiteral("-5") } }, Shortcut::stop, 0x0C,
            kOptionCommand },
        { "other bits kept", { { "cycleSpeedModifiers", 0x990000ull } }, Shortcut::cycleSpeed, 0x11, 0x990000 },
    };
    for (const auto &c : cases) {
        restartManager();
        resetSettings();
        QSettings settings;
        for (const auto &[key, value] : c.stored)
            settings.setValue(QLatin1String(key), value);
        settings.sync();

        auto &m = manager();
        EXPECT_EQ(m.key(c.shortcut).carbonCode(), c.code) << c.what;
        EXPECT_EQ(m.modifiers(c.shortcut), c.modifiers) << c.what;
        // What was loaded is written back, whole.
        const auto &keys = kShortcuts[int(c.shortcut)];
        EXPECT_EQ(stored(keys.keyCodeKey).toULongLong(), c.code) << c.what;
        EXPECT_EQ(stored(keys.modifiersKey).toULongLong(), c.modifiers) << c.what;
        for (const auto &other : kShortcuts)
            if (other.shortcut != c.shortcut) {
                EXPECT_EQ(m.key(other.shortcut).carbonCode(), other.defaultCode) << c.what;
            }
    }
}

TEST_F(HotkeyManagerTest, OnlyTheFourModifiersReachTheRegistration)
{
    QSettings settings;
    settings.setValue(QLatin1String("hotkeyKeyCode"), 0x00u);
    settings.setValue(
        QLatin1String("hotkeyModifiers"), quint64(0x10000 | 0x800000 | ModifierFlag::shift | ModifierFlag::control));
    settings.sync();
    auto &m = manager();
    EXPECT_EQ(m.currentModifiers(), quint64(0x10000 | 0x800000 | ModifierFlag::shift | ModifierFlag::control));
    EXPECT_EQ(service.log.front(), "register 0/" + std::to_string(kHotkeyShift | kHotkeyControl));
    EXPECT_EQ(m.displayString(), QStringLiteral("Ctrl+Shift+A"));
}

TEST_F(HotkeyManagerTest, UpdatesPublishStoreAndReplaceTheRegistration)
{
    auto &m = manager();
    for (const auto &s : kShortcuts) {
        QSignalSpy keySpy(&m, s.keyChanged);
        QSignalSpy modifiersSpy(&m, s.modifiersChanged);
        service.log.clear();
        const Modifiers mods = ModifierFlag::control | ModifierFlag::shift;
        (m.*s.update)(HotkeyKey::k, mods);
        EXPECT_EQ(keySpy.count(), 1) << s.keyCodeKey;
        EXPECT_EQ(modifiersSpy.count(), 1) << s.keyCodeKey;
        EXPECT_EQ(m.key(s.shortcut), HotkeyKey::k);
        EXPECT_EQ(m.modifiers(s.shortcut), mods);
        EXPECT_EQ(stored(s.keyCodeKey).toULongLong(), 0x28u) << s.keyCodeKey;
        EXPECT_EQ(stored(s.modifiersKey).toULongLong(), mods) << s.modifiersKey;
        // The new combination is registered before the old one is dropped.
        const std::string old = std::to_string(s.defaultCode) + "/" + std::to_string(kAltSuper);
        EXPECT_EQ(service.log, (std::vector<std::string> { "register 40/3", "unregister " + old })) << s.keyCodeKey;
    }

    // The next start reads what was stored.
    restartManager();
    for (const auto &s : kShortcuts) {
        EXPECT_EQ(manager().key(s.shortcut), HotkeyKey::k);
        EXPECT_EQ(manager().modifiers(s.shortcut), ModifierFlag::control | ModifierFlag::shift);
    }
}

TEST_F(HotkeyManagerTest, ACombinationHeldElsewhereIsReportedOnce)
{
    service.taken.insert({ 0x02, kAltSuper });
    StderrCapture log;
    auto &m = manager();
    EXPECT_FALSE(m.isRegistered(Shortcut::trigger));
    EXPECT_TRUE(m.isHeldElsewhere(Shortcut::trigger));
    EXPECT_TRUE(m.isRegistered(Shortcut::playPause));
    EXPECT_FALSE(m.isHeldElsewhere(Shortcut::playPause));
    EXPECT_EQ(m.currentKey(), HotkeyKey::d) << "the pair stays as stored";

    QSignalSpy changed(&m, &HotkeyManager::isRegisteredChanged);
    m.updateHotkey(HotkeyKey::d, kOptionCommand); // re-recording it changes nothing
    EXPECT_EQ(changed.count(), 0);
    m.updateHotkey(HotkeyKey::s, kOptionCommand);
    EXPECT_TRUE(m.isRegistered(Shortcut::trigger));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].value<Shortcut>(), Shortcut::trigger);

    // Another program takes the stop shortcut's combination, as a re-grab finds.
    service.setTaken({ 0x0C, kAltSuper }, true);
    EXPECT_FALSE(m.isRegistered(Shortcut::stop));
    service.setTaken({ 0x0C, kAltSuper }, false);
    EXPECT_TRUE(m.isRegistered(Shortcut::stop));

    const QStringList lines = log.lines().filter(QStringLiteral("in use by another program"));
    EXPECT_EQ(lines.size(), 2) << log.text().toStdString();
    EXPECT_EQ(lines.filter(QStringLiteral("Alt+Super+D")).size(), 1);
    EXPECT_EQ(lines.filter(QStringLiteral("Alt+Super+Q")).size(), 1);
}

TEST_F(HotkeyManagerTest, TriggerReadsTheSelectionAloudAsCaptured)
{
    services.keychain.save(QString::fromLatin1(kOwnKey), KeychainKey::openAIKey);
    manager();
    keyboard.copies = QStringLiteral("  Read this,\n aloud \t");
    service.press(0x02, kAltSuper);
    service.press(0x02, kAltSuper); // a second press while the first capture waits
    EXPECT_EQ(keyboard.copiesSent, 1);
    m_time.advance(TextCaptureManager::kCopyWait);
    ASSERT_TRUE(requestsArrived(1));
    drainEvents();
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].field("input"), QStringLiteral("  Read this,\n aloud \t"));
}

TEST_F(HotkeyManagerTest, TriggerWithNothingToReadDoesNothing)
{
    services.keychain.save(QString::fromLatin1(kOwnKey), KeychainKey::openAIKey);
    manager();
    service.press(0x02, kAltSuper); // nothing copied
    m_time.advance(TextCaptureManager::kCopyWait);
    drainEvents();
    keyboard.available = false; // no synthetic input here
    keyboard.copies = QStringLiteral("text");
    const int sent = keyboard.copiesSent;
    service.press(0x02, kAltSuper);
    m_time.advance(TextCaptureManager::kCopyWait);
    drainEvents();
    EXPECT_EQ(keyboard.copiesSent, sent);
    EXPECT_TRUE(server.requests().empty());
    EXPECT_FALSE(speech().currentError().has_value());
    EXPECT_FALSE(speech().isProcessing());
}

TEST_F(HotkeyManagerTest, PlaybackShortcutsDriveTheEngine)
{
    auto &m = manager();
    auto &s = speech();
    s.load(pcmOf(240000));
    render(24000);
    ASSERT_TRUE(s.isPlaying());
    const std::int64_t at = s.currentFrame();
    ASSERT_GT(at, 0);

    service.press(m.playPauseKey().carbonCode(), kAltSuper);
    EXPECT_FALSE(s.isPlaying());
    service.press(m.playPauseKey().carbonCode(), kAltSuper);
    EXPECT_TRUE(s.isPlaying());

    service.press(m.skipForwardKey().carbonCode(), kAltSuper);
    EXPECT_EQ(s.pendingSeekFrame(), at + 120000);
    service.press(m.skipBackKey().carbonCode(), kAltSuper);
    EXPECT_EQ(s.pendingSeekFrame(), at - 120000) << "passed on unclamped";

    const float speed = s.playbackSpeed();
    service.press(m.cycleSpeedKey().carbonCode(), kAltSuper);
    EXPECT_NE(s.playbackSpeed(), speed);

    service.press(m.stopKey().carbonCode(), kAltSuper);
    EXPECT_FALSE(s.hasContent());
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(HotkeyManagerTest, SharedCombinationsAndSuspensionReachTheService)
{
    auto &m = manager();
    m.updateStopHotkey(HotkeyKey::t, kOptionCommand); // the same combination as cycle speed
    QSignalSpy activated(&m, &HotkeyManager::activated);
    service.press(0x11, kAltSuper);
    ASSERT_EQ(activated.count(), 2) << "both shortcuts fire";

    m.suspendGrabs();
    EXPECT_TRUE(service.suspended);
    m.resumeGrabs();
    EXPECT_FALSE(service.suspended);
}

TEST_F(HotkeyManagerTest, WithoutADisplayNothingIsReportedAsHeldElsewhere)
{
    struct NoDisplay : FakeHotkeyService {
        bool isAvailable() const override { return false; }
        bool isRegistered(Id) const override { return false; }
    } noDisplay;
    StderrCapture log;
    HotkeyManager m(noDisplay, capture, speech());
    EXPECT_FALSE(m.isRegistered(Shortcut::trigger));
    EXPECT_FALSE(m.isHeldElsewhere(Shortcut::trigger));
    EXPECT_EQ(m.currentKey(), HotkeyKey::d);
    EXPECT_EQ(log.lines().filter(QStringLiteral("in use by another program")).size(), 0);
}

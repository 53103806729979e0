#include "HotkeyManager.h"

#include "shell/HotkeyCommandNames.h"

#include "narration/SpeechManager.h"
#include "narration/TextCaptureManager.h"
#include "platform/hotkeys/HotkeyService.h"

#include <QPointer>
#include <QSettings>
#include <QVariant>

#include <limits>

namespace orvanta {

namespace {

using Shortcut = HotkeyManager::Shortcut;

struct ShortcutInfo {
    // The action's name in the desktop's shortcut settings.
    const char *title;
    const char *keyCodeKey;
    const char *modifiersKey;
    HotkeyKey defaultKey;
    void (HotkeyManager::*keyChanged)();
    void (HotkeyManager::*modifiersChanged)();
};

const ShortcutInfo &info(Shortcut shortcut)
{
    using M = HotkeyManager;
    static const std::array<ShortcutInfo, HotkeyManager::kShortcutCount> table = { {
        { "Read the selection aloud", M::kKeyCodeKey, M::kModifiersKey, M::defaultKey,
            &M::currentKeyChanged, &M::currentModifiersChanged },
        { "Play or pause", M::kPlayPauseKeyCodeKey, M::kPlayPauseModifiersKey, HotkeyKey::e,
            &M::playPauseKeyChanged, &M::playPauseModifiersChanged },
        { "Stop", M::kStopKeyCodeKey, M::kStopModifiersKey, HotkeyKey::q, &M::stopKeyChanged,
            &M::stopModifiersChanged },
        { "Skip back 5 seconds", M::kSkipBackKeyCodeKey, M::kSkipBackModifiersKey, HotkeyKey::w,
            &M::skipBackKeyChanged, &M::skipBackModifiersChanged },
        { "Skip forward 5 seconds", M::kSkipForwardKeyCodeKey, M::kSkipForwardModifiersKey,
            HotkeyKey::r, &M::skipForwardKeyChanged, &M::skipForwardModifiersChanged },
        { "Change the speed", M::kCycleSpeedKeyCodeKey, M::kCycleSpeedModifiersKey, HotkeyKey::t,
            &M::cycleSpeedKeyChanged, &M::cycleSpeedModifiersChanged },
    } };
    return table[std::size_t(shortcut)];
}

// The action a shortcut's registration serves.
HotkeyAction action(Shortcut shortcut)
{
    const ShortcutInfo &about = info(shortcut);
    return { HotkeyManager::commandName(shortcut), QString::fromLatin1(about.title) };
}

// A stored unsigned number no larger than max: an integer, or the digits the settings file keeps it as.
std::optional<quint64> storedUnsigned(const QVariant &value, quint64 max)
{
    bool ok = false;
    quint64 number = 0;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short: {
        const qint64 signedNumber = value.toLongLong(&ok);
        ok = ok && signedNumber >= 0;
        number = quint64(signedNumber);
        break;
    }
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
        number = value.toULongLong(&ok);
        break;
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        const QString text = value.toString();
        const bool digitsOnly
            = !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
        number = digitsOnly ? text.toULongLong(&ok) : 0;
        break;
    }
    default:
        break;
    }
    if (!ok || number > max)
        return std::nullopt;
    return number;
}

std::optional<quint64> storedCode(const QSettings &settings, const char *key)
{
    return storedUnsigned(settings.value(QLatin1String(key)), std::numeric_limits<quint32>::max());
}

std::optional<quint64> storedModifiers(const QSettings &settings, const char *key)
{
    return storedUnsigned(settings.value(QLatin1String(key)), std::numeric_limits<quint64>::max());
}

unsigned serviceModifiers(Modifiers modifiers)
{
    unsigned out = 0;
    if (modifiers & ModifierFlag::shift)
        out |= kHotkeyShift;
    if (modifiers & ModifierFlag::control)
        out |= kHotkeyControl;
    if (modifiers & ModifierFlag::option)
        out |= kHotkeyAlt;
    if (modifiers & ModifierFlag::command)
        out |= kHotkeySuper;
    return out;
}

} // namespace

HotkeyKey HotkeyManager::defaultKeyFor(Shortcut shortcut)
{
    return info(shortcut).defaultKey;
}

HotkeyManager::HotkeyManager(
    HotkeyService &service, TextCaptureManager &capture, SpeechManager &speech, QObject *parent)
    : QObject(parent), m_service(service), m_capture(capture), m_speech(speech)
{
    connect(&m_service, &HotkeyService::pressed, this, &HotkeyManager::pressed);
    connect(&m_service, &HotkeyService::registeredChanged, this, &HotkeyManager::registrationChanged);
    load();
    update(Shortcut::trigger, m_slots[0].key, m_slots[0].modifiers);
    registerPlaybackHotkeys();
}

HotkeyManager::~HotkeyManager()
{
    for (const Slot &slot : m_slots)
        if (slot.registration)
            m_service.unregisterHotkey(*slot.registration);
}

HotkeyManager &HotkeyManager::shared()
{
    static auto *manager
        = new HotkeyManager(HotkeyService::system(), TextCaptureManager::shared(), SpeechManager::shared());
    return *manager;
}

void HotkeyManager::load()
{
    const QSettings settings;

    // The trigger's pair is taken only whole; a stored code outside the table still keeps the modifiers.
    Slot &trigger = m_slots[std::size_t(Shortcut::trigger)];
    const auto code = storedCode(settings, kKeyCodeKey);
    const auto mods = storedModifiers(settings, kModifiersKey);
    if (code && mods) {
        trigger.key = HotkeyKey::fromCarbonCode(quint32(*code)).value_or(defaultKey);
        trigger.modifiers = *mods;
    } else {
        trigger.key = defaultKey;
        trigger.modifiers = defaultModifiers;
    }

    // Each playback half falls back on its own.
    for (int i = 1; i < kShortcutCount; ++i) {
        const ShortcutInfo &shortcut = info(Shortcut(i));
        const auto storedKey = storedCode(settings, shortcut.keyCodeKey);
        m_slots[i].key
            = (storedKey ? HotkeyKey::fromCarbonCode(quint32(*storedKey)) : std::nullopt).value_or(shortcut.defaultKey);
        m_slots[i].modifiers = storedModifiers(settings, shortcut.modifiersKey).value_or(defaultModifiers);
    }
}

void HotkeyManager::registerPlaybackHotkeys()
{
    for (const Shortcut s :
        { Shortcut::playPause, Shortcut::stop, Shortcut::skipBack, Shortcut::skipForward, Shortcut::cycleSpeed })
        update(s, key(s), modifiers(s));
}

HotkeyKey HotkeyManager::key(Shortcut shortcut) const
{
    return m_slots[std::size_t(shortcut)].key;
}

Modifiers HotkeyManager::modifiers(Shortcut shortcut) const
{
    return m_slots[std::size_t(shortcut)].modifiers;
}

bool HotkeyManager::isRegistered(Shortcut shortcut) const
{
    return m_slots[std::size_t(shortcut)].registered;
}

bool HotkeyManager::isHeldElsewhere(Shortcut shortcut) const
{
    return !isRegistered(shortcut) && m_service.isAvailable() && !m_service.bindsThroughDesktopSettings();
}

bool HotkeyManager::bindsThroughDesktopSettings() const
{
    return m_service.bindsThroughDesktopSettings();
}

static_assert(kHotkeyCommandNames.size() == std::size_t(HotkeyManager::kShortcutCount));

QString HotkeyManager::commandName(Shortcut shortcut)
{
    const std::string_view name = kHotkeyCommandNames[std::size_t(shortcut)];
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

std::optional<HotkeyManager::Shortcut> HotkeyManager::shortcutForCommand(const QString &name)
{
    // The names are ASCII: no other text's UTF-8 equals one of them.
    const QByteArray utf8 = name.toUtf8();
    if (const auto index = hotkeyCommandIndex(std::string_view(utf8.constData(), std::size_t(utf8.size()))))
        return Shortcut(*index);
    return std::nullopt;
}

QString HotkeyManager::command(Shortcut shortcut)
{
    return HotkeyService::commandFor(commandName(shortcut));
}

bool HotkeyManager::handleCommand(const QString &name)
{
    const auto shortcut = shortcutForCommand(name);
    if (!shortcut)
        return false;
    // While a shortcut is being recorded the keys belong to the recorder.
    if (!m_suspended)
        handle(*shortcut);
    return true;
}

void HotkeyManager::updateHotkey(HotkeyKey key, Modifiers modifiers)
{
    update(Shortcut::trigger, key, modifiers);
}

void HotkeyManager::updatePlayPauseHotkey(HotkeyKey key, Modifiers modifiers)
{
    update(Shortcut::playPause, key, modifiers);
}

void HotkeyManager::updateStopHotkey(HotkeyKey key, Modifiers modifiers)
{
    update(Shortcut::stop, key, modifiers);
}

void HotkeyManager::updateSkipBackHotkey(HotkeyKey key, Modifiers modifiers)
{
    update(Shortcut::skipBack, key, modifiers);
}

void HotkeyManager::updateSkipForwardHotkey(HotkeyKey key, Modifiers modifiers)
{
    update(Shortcut::skipForward, key, modifiers);
}

void HotkeyManager::updateCycleSpeedHotkey(HotkeyKey key, Modifiers modifiers)
{
    update(Shortcut::cycleSpeed, key, modifiers);
}

void HotkeyManager::update(Shortcut shortcut, HotkeyKey key, Modifiers modifiers)
{
    const ShortcutInfo &about = info(shortcut);
    Slot &slot = m_slots[std::size_t(shortcut)];

    slot.key = key;
    Q_EMIT(this->*about.keyChanged)();
    slot.modifiers = modifiers;
    Q_EMIT(this->*about.modifiersChanged)();

    QSettings settings;
    settings.setValue(QLatin1String(about.keyCodeKey), quint32(key.carbonCode()));
    settings.setValue(QLatin1String(about.modifiersKey), quint64(modifiers));
    settings.sync();

    // The new grab is taken before the old one is dropped; the service counts them, so an unchanged
    // combination stays grabbed.
    const std::optional<int> previous = slot.registration;
    slot.registration = m_service.registerHotkey(key.carbonCode(), serviceModifiers(modifiers), action(shortcut));
    if (previous)
        m_service.unregisterHotkey(*previous);
    setRegistered(shortcut, m_service.isRegistered(*slot.registration));
}

void HotkeyManager::registrationChanged(int registration)
{
    for (int i = 0; i < kShortcutCount; ++i)
        if (m_slots[i].registration == registration)
            setRegistered(Shortcut(i), m_service.isRegistered(registration));
}

void HotkeyManager::setRegistered(Shortcut shortcut, bool registered)
{
    Slot &slot = m_slots[std::size_t(shortcut)];
    // Without a display nothing is held by anyone, and where the user binds the commands nothing is
    // bound here: there is nothing to tell the user.
    if (!registered && m_service.isAvailable() && !m_service.bindsThroughDesktopSettings()) {
        const QString combination = displayString(slot.key, slot.modifiers);
        if (!m_reported.contains(combination)) {
            m_reported.insert(combination);
            qWarning().noquote() << QStringLiteral(
                "The shortcut %1 is in use by another program (or not on this keyboard); it will not work.")
                                        .arg(combination);
        }
    }
    if (slot.registered == registered)
        return;
    slot.registered = registered;
    Q_EMIT isRegisteredChanged(shortcut);
}

void HotkeyManager::pressed(int registration)
{
    for (int i = 0; i < kShortcutCount; ++i)
        if (m_slots[i].registration == registration)
            handle(Shortcut(i));
}

void HotkeyManager::handle(Shortcut shortcut)
{
    Q_EMIT activated(shortcut);
    switch (shortcut) {
    case Shortcut::trigger: {
        [[maybe_unused]] const Task<void> reading = readSelectionAloud();
        break;
    }
    case Shortcut::playPause:
        m_speech.togglePlayPause();
        break;
    case Shortcut::stop:
        m_speech.stop();
        break;
    case Shortcut::skipBack:
        m_speech.seekToFrame(m_speech.currentFrame() - SpeechManager::kSkipFrames);
        break;
    case Shortcut::skipForward:
        m_speech.seekToFrame(m_speech.currentFrame() + SpeechManager::kSkipFrames);
        break;
    case Shortcut::cycleSpeed:
        m_speech.cycleSpeed();
        break;
    }
}

Task<void> HotkeyManager::readSelectionAloud()
{
    // A second press while the capture runs would narrate the same text twice.
    if (m_triggerRunning)
        co_return;
    m_triggerRunning = true;
    const QPointer<HotkeyManager> self(this);
    const std::optional<QString> text = co_await m_capture.captureSelectedText();
    if (!self)
        co_return;
    m_triggerRunning = false;
    // The text goes as captured, untrimmed; the narration runs on in its own task.
    if (text) [[maybe_unused]]
        const Task<void> narration = m_speech.speak(*text);
}

QString HotkeyManager::displayString() const
{
    return displayString(currentKey(), currentModifiers());
}

QStringList HotkeyManager::displayParts() const
{
    return displayParts(currentKey(), currentModifiers());
}

QStringList HotkeyManager::displayParts(HotkeyKey key, Modifiers modifiers)
{
    QStringList parts;
    if (modifiers & ModifierFlag::control)
        parts << QStringLiteral("Ctrl");
    if (modifiers & ModifierFlag::option)
        parts << QStringLiteral("Alt");
    if (modifiers & ModifierFlag::shift)
        parts << QStringLiteral("Shift");
    if (modifiers & ModifierFlag::command)
        parts << QStringLiteral("Super");
    parts << keyDisplayName(key);
    return parts;
}

QString HotkeyManager::displayString(HotkeyKey key, Modifiers modifiers)
{
    return displayParts(key, modifiers).join(u'+');
}

QString HotkeyManager::keyDisplayName(HotkeyKey key)
{
    return key.displayName();
}

void HotkeyManager::suspendGrabs()
{
    m_suspended = true;
    m_service.suspend();
}

void HotkeyManager::resumeGrabs()
{
    m_suspended = false;
    m_service.resume();
}

} // namespace orvanta

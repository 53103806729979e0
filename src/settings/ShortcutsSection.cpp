#include "settings/ShortcutsSection.h"

#include "settings/FilledButton.h"
#include "settings/SettingsButtons.h"
#include "settings/SettingsCard.h"
#include "settings/SettingsServices.h"
#include "settings/SettingsStyle.h"
#include "settings/ShortcutRecorder.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace orvanta {

using namespace settings;

namespace {

constexpr int kRowLabelWidth = 100;

} // namespace

ShortcutsSection::ShortcutsSection(SettingsServices &services, QWidget *parent) : QWidget(parent), m_services(services)
{
    auto *column = vstack(16, this);
    column->addWidget(triggerCard());
    column->addWidget(playbackCard());

    HotkeyManager &hotkeys = services.hotkeys;
    auto refreshAll = [this] {
        for (std::size_t i = 0; i < m_rows.size(); ++i)
            refresh(Shortcut(i));
    };
    for (auto signal : { &HotkeyManager::currentKeyChanged, &HotkeyManager::currentModifiersChanged,
             &HotkeyManager::playPauseKeyChanged, &HotkeyManager::playPauseModifiersChanged,
             &HotkeyManager::stopKeyChanged, &HotkeyManager::stopModifiersChanged, &HotkeyManager::skipBackKeyChanged,
             &HotkeyManager::skipBackModifiersChanged, &HotkeyManager::skipForwardKeyChanged,
             &HotkeyManager::skipForwardModifiersChanged, &HotkeyManager::cycleSpeedKeyChanged,
             &HotkeyManager::cycleSpeedModifiersChanged })
        connect(&hotkeys, signal, this, refreshAll);
    connect(&hotkeys, &HotkeyManager::isRegisteredChanged, this, &ShortcutsSection::refresh);
    refreshAll();
}

void ShortcutsSection::reset(Shortcut shortcut)
{
    m_services.hotkeys.update(shortcut, HotkeyManager::defaultKeyFor(shortcut), HotkeyManager::defaultModifiers);
}

ShortcutsSection::Row ShortcutsSection::makeRow(Shortcut shortcut, bool trigger)
{
    Row row;
    row.recorder = new ShortcutRecorder(m_services.hotkeys, m_services.hotkeyService,
        trigger ? ShortcutRecorder::kTriggerLook : ShortcutRecorder::kRowLook);
    row.recorder->setObjectName(QStringLiteral("recorder-%1").arg(int(shortcut)));
    connect(row.recorder, &ShortcutRecorder::recorded, this,
        [this, shortcut](HotkeyKey key, Modifiers modifiers) { m_services.hotkeys.update(shortcut, key, modifiers); });
    connect(row.recorder, &ShortcutRecorder::aboutToRecord, this, [this, shortcut] { recordingStarted(shortcut); });
    row.inUse = label(QStringLiteral("In use by another program"), 10, QFont::Medium, system(SystemColor::orange));
    row.inUse->setObjectName(QStringLiteral("inUse-%1").arg(int(shortcut)));
    row.inUse->setVisible(false);
    row.command = label(HotkeyManager::command(shortcut), 10, QFont::Normal, Tone::tertiary);
    row.command->setObjectName(QStringLiteral("command-%1").arg(int(shortcut)));
    row.command->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row.command->setVisible(m_services.hotkeys.bindsThroughDesktopSettings());
    m_rows[std::size_t(shortcut)] = row;
    return row;
}

void ShortcutsSection::recordingStarted(Shortcut shortcut)
{
    // One box records at a time: the keyboard can only go to one of them.
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (i != std::size_t(shortcut))
            m_rows[i].recorder->setRecording(false);
    }
}

void ShortcutsSection::refresh(Shortcut shortcut)
{
    const Row &row = m_rows[std::size_t(shortcut)];
    HotkeyManager &hotkeys = m_services.hotkeys;
    row.recorder->setParts(HotkeyManager::displayParts(hotkeys.key(shortcut), hotkeys.modifiers(shortcut)));
    row.inUse->setVisible(hotkeys.isHeldElsewhere(shortcut));
}

QWidget *ShortcutsSection::triggerCard()
{
    auto *content = vstack(12);
    content->addWidget(label(QStringLiteral("Trigger Shortcut"), 13, QFont::Medium, Tone::secondary));
    const Row row = makeRow(Shortcut::trigger, true);
    auto *line = hstack(12);
    line->addWidget(row.recorder);
    line->addWidget(row.inUse);
    line->addStretch();
    auto *reset = textButton(QStringLiteral("Reset"), 11, QFont::Medium, toneColor(Tone::secondary));
    reset->setObjectName(QStringLiteral("reset-0"));
    connect(reset, &QAbstractButton::clicked, this, [this] { this->reset(Shortcut::trigger); });
    line->addWidget(reset);
    content->addLayout(line);
    content->addWidget(label(QStringLiteral("Select text anywhere and press this shortcut to start narration."), 11,
        QFont::Normal, Tone::tertiary));
    if (m_services.hotkeys.bindsThroughDesktopSettings()) {
        auto *bind = label(QStringLiteral("This desktop does not let programs bind shortcuts. Add each one in its "
                                          "keyboard settings, with the keys shown here and the command below it."),
            11, QFont::Normal, Tone::secondary);
        bind->setObjectName(QStringLiteral("bindInDesktopSettings"));
        bind->setWordWrap(true);
        content->addWidget(bind);
    }
    content->addWidget(row.command);
    return new SettingsCard(content);
}

QWidget *ShortcutsSection::playbackCard()
{
    auto *content = vstack(16);
    content->addWidget(label(QStringLiteral("Playback Controls"), 13, QFont::Medium, Tone::secondary));
    content->addWidget(label(QStringLiteral("Control audio playback from anywhere using these shortcuts."), 11,
        QFont::Normal, Tone::tertiary));
    auto *rows = vstack(12);
    rows->addLayout(playbackRow(Shortcut::playPause, QStringLiteral("Play/Pause")));
    rows->addLayout(playbackRow(Shortcut::stop, QStringLiteral("Stop")));
    rows->addLayout(playbackRow(Shortcut::skipBack, QStringLiteral("Skip Back 5s")));
    rows->addLayout(playbackRow(Shortcut::skipForward, QStringLiteral("Skip Forward 5s")));
    rows->addLayout(playbackRow(Shortcut::cycleSpeed, QStringLiteral("Cycle Speed")));
    content->addLayout(rows);
    return new SettingsCard(content);
}

QLayout *ShortcutsSection::playbackRow(Shortcut shortcut, const QString &title)
{
    const Row row = makeRow(shortcut, false);
    auto *line = hstack(12);
    auto *name = label(title, 12, QFont::Normal, Tone::secondary);
    name->setFixedWidth(kRowLabelWidth);
    line->addWidget(name);
    line->addWidget(row.recorder);
    line->addWidget(row.inUse);
    line->addStretch();
    auto *reset = textButton(QStringLiteral("Reset"), 10, QFont::Medium, toneColor(Tone::tertiary));
    reset->setObjectName(QStringLiteral("reset-%1").arg(int(shortcut)));
    connect(reset, &QAbstractButton::clicked, this, [this, shortcut] { this->reset(shortcut); });
    line->addWidget(reset);
    auto *rowWithCommand = vstack(4);
    rowWithCommand->addLayout(line);
    auto *commandLine = hstack(12);
    commandLine->addSpacing(kRowLabelWidth + 12);
    commandLine->addWidget(row.command);
    commandLine->addStretch();
    rowWithCommand->addLayout(commandLine);
    return rowWithCommand;
}

} // namespace orvanta

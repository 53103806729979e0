#pragma once

// The tray menu as data: which entries show, with which texts, key equivalents and enabled states,
// for the three flags it depends on. The tray only renders this list.

#include <QKeySequence>
#include <QString>

#include <optional>
#include <vector>

namespace orvanta {

// What an entry does; one per entry that is not a divider.
enum class MenuAction {
    devivurSelection,
    expandWidget,
    togglePlayPause,
    stopNarration,
    checkForUpdates,
    about,
    settings,
    quit,
};

struct MenuFlags
{
    bool isPlaying = false;
    bool isProcessing = false;
    bool isExpanded = false;

    friend bool operator==(const MenuFlags &, const MenuFlags &) = default;
};

struct MenuEntry
{
    // Absent for a divider.
    std::optional<MenuAction> action;
    QString title;
    QKeySequence keyEquivalent;
    bool enabled = true;

    bool isDivider() const { return !action.has_value(); }
};

class MenuModel
{
public:
    // Menus on Linux use Ctrl where the original uses Command.
    static QKeySequence devivurKey() { return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N); }
    static QKeySequence settingsKey() { return QKeySequence(Qt::CTRL | Qt::Key_Comma); }
    static QKeySequence quitKey() { return QKeySequence(Qt::CTRL | Qt::Key_Q); }

    // The entries in menu order, dividers included.
    static std::vector<MenuEntry> entries(const MenuFlags &flags);
    // The tray icon's symbol name: "waveform.circle.fill" while playing, "waveform" otherwise.
    static QString iconName(const MenuFlags &flags);
};

} // namespace orvanta

#pragma once

// The tray icon and its menu, rendered from MenuModel. The menu is one fixed set of actions whose
// texts, visibility and enabled states follow the flags: an action's own signal may change the
// flags (Stop ends the narration), so nothing is ever deleted or rebuilt while the menu lives.

#include "app/MenuModel.h"

#include <QIcon>
#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QTimer;

namespace orvanta {

class TrayMenu : public QObject
{
    Q_OBJECT

public:
    // Sizes the tray icon is painted in, in device pixels.
    static constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64};
    // How often the tray icon is looked at until its host has embedded it (for the ready report).
    static constexpr std::chrono::milliseconds kEmbedPoll{5};

    using FlagsReader = std::function<MenuFlags()>;
    using Performer = std::function<void(MenuAction)>;

    TrayMenu(FlagsReader readFlags, Performer perform, QObject *parent = nullptr);
    ~TrayMenu() override;

    QMenu &menu() { return *m_menu; }
    QSystemTrayIcon &trayIcon() { return m_trayIcon; }
    QAction *action(MenuAction action) const;

    // Reads the flags again and brings the actions and the icon up to date.
    void refresh();
    // Shows the icon. Without a tray host nothing appears: says so once on stderr.
    void show();
    // After show(): emits trayIconEmbedded once the host has placed the icon.
    void watchEmbedding();

    // What the menu shows now, read back from the actions (dividers included).
    std::vector<MenuEntry> shownEntries() const;
    QString iconName() const { return m_iconName; }

    // The monochrome tray symbol: light strokes with a dark rim, so it reads on dark and light panels.
    static QIcon paintIcon(const QString &name);

Q_SIGNALS:
    void trayIconEmbedded();

private:
    struct Slot
    {
        MenuAction action;
        QAction *qaction;
    };

    FlagsReader m_readFlags;
    Performer m_perform;
    std::unique_ptr<QMenu> m_menu;
    QSystemTrayIcon m_trayIcon;
    std::vector<Slot> m_slots;
    std::vector<QAction *> m_separators;
    QString m_iconName;
    std::map<QString, QIcon> m_icons;
    QTimer *m_embedPoll = nullptr;
};

} // namespace orvanta

#include "app/TrayMenu.h"

#include "ui/Symbols.h"

#include <QAction>
#include <QCursor>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace orvanta {

namespace {

// The fixed order of the menu's actions; a null entry is a separator.
constexpr std::optional<MenuAction> kLayout[] = {
    MenuAction::devivurSelection, MenuAction::expandWidget, MenuAction::togglePlayPause,
    MenuAction::stopNarration,    std::nullopt,             MenuAction::checkForUpdates,
    MenuAction::about,            std::nullopt,             MenuAction::settings,
    std::nullopt,                 MenuAction::quit,
};

QPixmap paintSymbol(const QString &name, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    // A dark rim under the light symbol, also along the edges of its cut-outs: one look that reads on
    // dark and light panels alike. The symbol is drawn on layers of its own, as it knocks out its holes.
    const int rim = std::max(1, size / 16);
    const int glyph = size - 2 * rim;
    const QPixmap dark = Symbols::pixmap(name, glyph, QColor(0, 0, 0, 170), 1.0, QFont::Bold);
    const QPixmap light = Symbols::pixmap(name, glyph, QColor(245, 245, 245), 1.0, QFont::Bold);
    for (int dx = -rim; dx <= rim; dx += rim)
        for (int dy = -rim; dy <= rim; dy += rim)
            if (dx || dy)
                p.drawPixmap(rim + dx, rim + dy, dark);
    p.drawPixmap(rim, rim, light);
    return pixmap;
}

} // namespace

TrayMenu::TrayMenu(FlagsReader readFlags, Performer perform, QObject *parent)
    : QObject(parent), m_readFlags(std::move(readFlags)), m_perform(std::move(perform)),
      m_menu(std::make_unique<QMenu>())
{
    for (const auto &item : kLayout) {
        if (!item) {
            m_separators.push_back(m_menu->addSeparator());
            continue;
        }
        const MenuAction kind = *item;
        QAction *qaction = m_menu->addAction(QString());
        connect(qaction, &QAction::triggered, this, [this, kind] { m_perform(kind); });
        m_slots.push_back({kind, qaction});
    }
    m_trayIcon.setContextMenu(m_menu.get());
    m_trayIcon.setToolTip(QStringLiteral("Orvanta"));
    // The menu opens on a left click too, as a menu-bar item would.
    connect(&m_trayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            m_menu->popup(QCursor::pos());
    });
    connect(m_menu.get(), &QMenu::aboutToShow, this, &TrayMenu::refresh);
    refresh();
}

TrayMenu::~TrayMenu() = default;

QAction *TrayMenu::action(MenuAction action) const
{
    for (const Slot &slot : m_slots)
        if (slot.action == action)
            return slot.qaction;
    return nullptr;
}

void TrayMenu::refresh()
{
    const MenuFlags flags = m_readFlags();
    const std::vector<MenuEntry> entries = MenuModel::entries(flags);
    for (const Slot &slot : m_slots) {
        const auto entry = std::find_if(entries.begin(), entries.end(),
                                        [&](const MenuEntry &e) { return e.action == slot.action; });
        slot.qaction->setVisible(entry != entries.end());
        if (entry == entries.end())
            continue;
        slot.qaction->setText(entry->title);
        slot.qaction->setShortcut(entry->keyEquivalent);
        slot.qaction->setEnabled(entry->enabled);
    }
    const QString name = MenuModel::iconName(flags);
    if (name != m_iconName) {
        m_iconName = name;
        auto icon = m_icons.find(name);
        if (icon == m_icons.end())
            icon = m_icons.emplace(name, paintIcon(name)).first;
        m_trayIcon.setIcon(icon->second);
    }
}

void TrayMenu::show()
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        std::fprintf(stderr, "Orvanta: no system tray on this desktop, so no icon is shown. Start orvanta again "
                             "to open its settings.\n");
    m_trayIcon.show();
}

void TrayMenu::watchEmbedding()
{
    if (m_embedPoll)
        return;
    m_embedPoll = new QTimer(this);
    connect(m_embedPoll, &QTimer::timeout, this, [this] {
        if (m_trayIcon.geometry().isEmpty())
            return;
        m_embedPoll->stop();
        Q_EMIT trayIconEmbedded();
    });
    m_embedPoll->start(kEmbedPoll);
}

std::vector<MenuEntry> TrayMenu::shownEntries() const
{
    std::vector<MenuEntry> shown;
    for (QAction *qaction : m_menu->actions()) {
        if (!qaction->isVisible())
            continue;
        if (qaction->isSeparator()) {
            shown.push_back({});
            continue;
        }
        for (const Slot &slot : m_slots)
            if (slot.qaction == qaction)
                shown.push_back({slot.action, qaction->text(), qaction->shortcut(), qaction->isEnabled()});
    }
    return shown;
}

QIcon TrayMenu::paintIcon(const QString &name)
{
    QIcon icon;
    for (const int size : kIconSizes)
        icon.addPixmap(paintSymbol(name, size));
    return icon;
}

} // namespace orvanta

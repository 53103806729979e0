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
    p.setRenderHint(QPainter::Antialiasing);
    // A dark rim under the light symbol: one look that reads on dark and light panels alike.
    const qreal rim = std::max<qreal>(1.0, size / 16.0);
    const QRectF box(rim, rim, size - 2 * rim, size - 2 * rim);
    const QColor rimColor(0, 0, 0, 150);
    for (const QPointF offset : {QPointF(-rim, 0), QPointF(rim, 0), QPointF(0, -rim), QPointF(0, rim),
                                 QPointF(-rim, -rim), QPointF(rim, rim), QPointF(-rim, rim), QPointF(rim, -rim)})
        Symbols::paint(p, box.translated(offset), name, box.width(), rimColor, QFont::Bold);
    Symbols::paint(p, box, name, box.width(), QColor(245, 245, 245), QFont::Bold);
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

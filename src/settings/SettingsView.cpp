#include "settings/SettingsView.h"

#include "shell/AppEvents.h"
#include "settings/AboutSection.h"
#include "settings/AccountSection.h"
#include "settings/ApiKeysSection.h"
#include "settings/AppearanceSection.h"
#include "settings/HistorySection.h"
#include "settings/SettingsCard.h"
#include "settings/SettingsSidebar.h"
#include "settings/SettingsStyle.h"
#include "settings/ShortcutsSection.h"
#include "settings/UsageSection.h"
#include "settings/VoiceSection.h"
#include "ui/Animator.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace orvanta {

using namespace settings;

namespace {

constexpr char kPageOpacity[] = "pageOpacity";
constexpr char kSidebarWidth[] = "sidebarWidth";
constexpr int kPageMargin = 24;
constexpr int kHeaderTop = 24;
constexpr int kHeaderBottom = 20;
// The window's tint: X11 blurs nothing behind windows, so a dark, slightly cool fill stands in.
const QColor kBackground(30, 30, 34);

bool hasBottomSpace(SettingsSection section)
{
    return section != SettingsSection::apiKeys && section != SettingsSection::history
        && section != SettingsSection::usage;
}

} // namespace

SettingsView::SettingsView(std::optional<SettingsSection> initialSection, QWidget *parent)
    : SettingsView(SettingsServices::shared(), initialSection, parent)
{
}

SettingsView::SettingsView(SettingsServices services, std::optional<SettingsSection> initialSection, QWidget *parent)
    : QWidget(parent), m_services(std::move(services)), m_initialSection(initialSection),
      m_selectedSection(initialSection), m_animator(std::make_unique<Animator>(m_services.clock, m_services.scheduler)),
      m_sidebar(new SettingsSidebar(m_services.clock, m_services.scheduler)), m_detail(new QStackedWidget), m_placeholder(buildPlaceholder())
{
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    setAutoFillBackground(false);
    QPalette p = palette();
    p.setColor(QPalette::Window, kBackground);
    p.setColor(QPalette::WindowText, toneColor(Tone::plain));
    p.setColor(QPalette::Base, Palette::black(0.2));
    p.setColor(QPalette::Text, toneColor(Tone::plain));
    p.setColor(QPalette::PlaceholderText, toneColor(Tone::tertiary));
    p.setColor(QPalette::ToolTipBase, QColor(50, 50, 54));
    p.setColor(QPalette::ToolTipText, Qt::white);
    setPalette(p);

    auto *row = hstack(0, this);
    row->addWidget(m_sidebar);
    auto *divider = new QWidget;
    divider->setFixedWidth(1);
    divider->setAutoFillBackground(true);
    QPalette dp = divider->palette();
    dp.setColor(QPalette::Window, Palette::white(0.1));
    divider->setPalette(dp);
    row->addWidget(divider);
    row->addWidget(m_detail, 1);
    m_detail->addWidget(m_placeholder);

    m_animator->setValue(QLatin1String(kSidebarWidth), kSidebarExpandedWidth);
    m_animator->setValue(QLatin1String(kPageOpacity), 1);
    m_sidebar->setFixedWidth(kSidebarExpandedWidth);
    connect(m_animator.get(), &Animator::frame, this, [this] {
        m_sidebar->setFixedWidth(qRound(m_animator->value(QLatin1String(kSidebarWidth))));
        if (auto *effect = qobject_cast<QGraphicsOpacityEffect *>(m_detail->currentWidget()->graphicsEffect()))
            effect->setOpacity(m_animator->value(QLatin1String(kPageOpacity)));
    });

    connect(m_sidebar, &SettingsSidebar::sectionClicked, this, &SettingsView::navigateTo);
    connect(m_sidebar, &SettingsSidebar::toggleClicked, this, [this] { setSidebarCollapsed(!m_sidebarCollapsed); });
    connect(&AppEvents::shared(), &AppEvents::navigateToSettingsSection, this, &SettingsView::navigateTo);

    showSelection();
}

SettingsView::~SettingsView() = default;

void SettingsView::navigateTo(SettingsSection section)
{
    const bool changed = m_selectedSection != section;
    m_selectedSection = section;
    if (!changed)
        return;
    showSelection();
    m_animator->setValue(QLatin1String(kPageOpacity), 0);
    m_animator->animateTo(QLatin1String(kPageOpacity), 1, Animation::easeInOut(kNavigationDuration));
    Q_EMIT selectedSectionChanged();
}

bool SettingsView::isPlaceholderShown() const
{
    return m_detail->currentWidget() == m_placeholder;
}

void SettingsView::setSidebarCollapsed(bool collapsed)
{
    if (collapsed == m_sidebarCollapsed)
        return;
    m_sidebarCollapsed = collapsed;
    m_sidebar->setCollapsed(collapsed);
    m_animator->animateTo(QLatin1String(kSidebarWidth), collapsed ? kSidebarCollapsedWidth : kSidebarExpandedWidth,
        Animation::spring(kSidebarSpringResponse, kSidebarSpringDamping));
    Q_EMIT sidebarCollapsedChanged(collapsed);
}

QWidget *SettingsView::sectionContent(SettingsSection section)
{
    page(section);
    return m_contents.value(section);
}

void SettingsView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), kBackground);
}

void SettingsView::showSelection()
{
    m_sidebar->setSelected(m_selectedSection);
    if (!m_selectedSection) {
        m_detail->setCurrentWidget(m_placeholder);
        return;
    }
    m_detail->setCurrentWidget(page(*m_selectedSection));
}

QWidget *SettingsView::buildPlaceholder()
{
    auto *placeholder = new QWidget;
    auto *column = vstack(24, placeholder);
    column->addStretch();
    auto *title = label(QStringLiteral("Settings"), 28, QFont::Bold, Tone::primary);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    auto *note = label(
        QStringLiteral("Choose a section to configure\nyour Orvanta experience."), 14, QFont::Normal, Tone::secondary);
    note->setAlignment(Qt::AlignCenter);
    column->addWidget(note);
    column->addStretch();
    placeholder->setObjectName(QStringLiteral("placeholder"));
    return placeholder;
}

QScrollArea *SettingsView::page(SettingsSection section)
{
    if (QScrollArea *existing = m_pages.value(section))
        return existing;
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setObjectName(displayName(section));

    auto *body = new QWidget;
    body->setAutoFillBackground(false);
    auto *column = vstack(0, body);
    auto *header = label(displayName(section), 20, QFont::DemiBold, Tone::primary);
    header->setObjectName(QStringLiteral("pageHeader"));
    header->setContentsMargins(kPageMargin, kHeaderTop, kPageMargin, kHeaderBottom);
    column->addWidget(header);
    QWidget *content = buildContent(section);
    QWidget *shown = content;
    if (section == SettingsSection::apiKeys) {
        auto *cardContent = vstack(0);
        cardContent->addWidget(content);
        shown = new SettingsCard(cardContent);
    }
    auto *padded = vstack(0);
    padded->setContentsMargins(kPageMargin, 0, kPageMargin, hasBottomSpace(section) ? kPageMargin : 0);
    padded->addWidget(shown);
    column->addLayout(padded);
    column->addStretch();
    scroll->setWidget(body);
    // The window's tint shows through the page (setWidget turns the fill on).
    body->setAutoFillBackground(false);
    auto *fade = new QGraphicsOpacityEffect(scroll);
    fade->setOpacity(1); // not the effect's default of 0.7
    scroll->setGraphicsEffect(fade);

    m_detail->addWidget(scroll);
    m_pages.insert(section, scroll);
    m_contents.insert(section, content);
    return scroll;
}

QWidget *SettingsView::buildContent(SettingsSection section)
{
    switch (section) {
    case SettingsSection::account:
        return new AccountSection(m_services);
    case SettingsSection::voice:
        return new VoiceSection(m_services);
    case SettingsSection::appearance:
        return new AppearanceSection(m_services);
    case SettingsSection::shortcuts:
        return new ShortcutsSection(m_services);
    case SettingsSection::apiKeys:
        return new ApiKeysSection(m_services);
    case SettingsSection::history:
        return new HistorySection(m_services);
    case SettingsSection::usage:
        return new UsageSection(m_services);
    case SettingsSection::about:
        break;
    }
    return new AboutSection(m_services);
}

} // namespace orvanta

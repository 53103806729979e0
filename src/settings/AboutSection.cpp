#include "settings/AboutSection.h"

#include "platform/browser/Browser.h"
#include "platform/clock/Clock.h"
#include "platform/config/Config.h"
#include "settings/FilledButton.h"
#include "settings/SettingsButtons.h"
#include "settings/SettingsCard.h"
#include "settings/SettingsServices.h"
#include "settings/SettingsStyle.h"
#include "ui/GlowingIcon.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>
#include <QVBoxLayout>

namespace orvanta {

using namespace settings;

namespace {

constexpr char kPrivacyPath[] = "/privacy";
constexpr char kTermsPath[] = "/terms";
constexpr int kIconSize = 64;
constexpr qreal kIconCornerRadius = 14;

QPixmap roundedIcon(const QIcon &icon)
{
    QPixmap out(kIconSize, kIconSize);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, kIconSize, kIconSize), kIconCornerRadius, kIconCornerRadius);
    p.setClipPath(clip);
    p.drawPixmap(0, 0, icon.pixmap(kIconSize, kIconSize));
    return out;
}

} // namespace

AboutSection::AboutSection(SettingsServices &services, QWidget *parent)
    : SectionPage(services, parent), m_permissionTimer(services.scheduler.createTimer())
{
    rebuild();
}

AboutSection::~AboutSection() = default;

QString AboutSection::versionLine()
{
    return QStringLiteral("Version %1 (%2)").arg(QLatin1String(ORVANTA_VERSION), QLatin1String(ORVANTA_BUILD));
}

void AboutSection::showEvent(QShowEvent *event)
{
    SectionPage::showEvent(event);
    checkAccessibilityPermission();
    // Watched while shown, so a change in the session shows within a second.
    m_permissionTimer->start(kPermissionCheckInterval, true, [this] { checkAccessibilityPermission(); });
}

void AboutSection::hideEvent(QHideEvent *event)
{
    m_permissionTimer->stop();
    SectionPage::hideEvent(event);
}

void AboutSection::checkAccessibilityPermission()
{
    const bool granted = m_services.selectionReadable ? m_services.selectionReadable() : false;
    if (granted == m_hasAccessibilityPermission)
        return;
    m_hasAccessibilityPermission = granted;
    rebuild();
}

void AboutSection::build(QVBoxLayout *column)
{
    auto *header = hstack(16);
    const QIcon icon = QApplication::windowIcon();
    if (!icon.isNull()) {
        auto *image = new QLabel;
        image->setObjectName(QStringLiteral("appIcon"));
        image->setPixmap(roundedIcon(icon));
        image->setFixedSize(kIconSize, kIconSize);
        header->addWidget(image);
    }
    auto *names = vstack(4);
    names->addWidget(label(QStringLiteral("Orvanta"), 20, QFont::DemiBold));
    auto *version = label(versionLine(), 12, QFont::Normal, Tone::secondary);
    version->setObjectName(QStringLiteral("versionLine"));
    names->addWidget(version);
    header->addLayout(names);
    header->addStretch();
    column->addWidget(new SettingsCard(header));

    auto *updates = vstack(12);
    updates->addWidget(label(QStringLiteral("Updates"), 13, QFont::Medium, Tone::secondary));
    auto *check = pillButton(
        system(SystemColor::blue), QStringLiteral("arrow.triangle.2.circlepath"), QStringLiteral("Check for Updates"));
    connect(check, &QAbstractButton::clicked, this, [this] {
        if (m_services.checkForUpdates)
            m_services.checkForUpdates();
    });
    updates->addWidget(check, 0, Qt::AlignLeft);
    updates->addWidget(
        label(QStringLiteral("Orvanta checks for updates automatically."), 11, QFont::Normal, Tone::tertiary));
    column->addWidget(new SettingsCard(updates));

    auto *permissions = vstack(12);
    permissions->addWidget(label(QStringLiteral("Permissions"), 13, QFont::Medium, Tone::secondary));
    auto *row = hstack(12);
    row->addWidget(
        symbolBadge(QStringLiteral("hand.tap.fill"), 36, 14, QFont::DemiBold, system(SystemColor::blue), 0.15));
    auto *texts = vstack(2);
    texts->addWidget(label(QStringLiteral("Accessibility"), 13, QFont::Medium));
    texts->addWidget(label(QStringLiteral("Read selected text from other apps"), 11, QFont::Normal, Tone::secondary));
    row->addLayout(texts);
    row->addStretch();
    if (m_hasAccessibilityPermission) {
        auto *granted = symbol(QStringLiteral("checkmark.circle.fill"), 18, system(SystemColor::green));
        granted->setObjectName(QStringLiteral("permissionGranted"));
        row->addWidget(granted);
    } else {
        auto *grant = textButton(QStringLiteral("Grant Access"), 11, QFont::Medium, QColor(Qt::white));
        grant->setPadding(12, 6);
        grant->setCornerRadius(6);
        grant->setFill(system(SystemColor::blue));
        connect(grant, &QAbstractButton::clicked, this, [this] {
            if (m_services.explainSelectionReading)
                m_services.explainSelectionReading();
        });
        row->addWidget(grant);
    }
    permissions->addLayout(row);
    if (!m_hasAccessibilityPermission) {
        auto *warning = label(QStringLiteral("Without an X11 session, Orvanta cannot read text you select."), 11,
            QFont::Normal, system(SystemColor::orange));
        warning->setObjectName(QStringLiteral("permissionWarning"));
        permissions->addWidget(warning);
    }
    column->addWidget(new SettingsCard(permissions));

    auto *footer = hstack(16);
    footer->addStretch();
    const QColor tertiary = toneColor(Tone::tertiary);
    auto link = [&](const QString &text, const QString &url) {
        auto *button = textButton(text, 11, QFont::Normal, tertiary);
        connect(button, &QAbstractButton::clicked, this, [this, url] { m_services.browser.openUrl(QUrl(url)); });
        footer->addWidget(button);
    };
    const QString backend = m_services.config.backendUrl;
    link(QStringLiteral("Privacy"), backend + QLatin1String(kPrivacyPath));
    footer->addWidget(label(QStringLiteral("\u00B7"), 11, QFont::Normal, tertiary));
    link(QStringLiteral("Terms"), backend + QLatin1String(kTermsPath));
    footer->addWidget(label(QStringLiteral("\u00B7"), 11, QFont::Normal, tertiary));
    link(QStringLiteral("Made by the Orvanta team"), backend);
    footer->addStretch();
    column->addSpacing(8);
    column->addWidget(wrap(footer));
}

} // namespace orvanta

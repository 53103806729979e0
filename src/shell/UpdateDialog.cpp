#include "shell/UpdateDialog.h"

#include "platform/browser/Browser.h"
#include "ui/Palette.h"
#include "ui/Symbols.h"
#include "ui/TextStyles.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvanta {

namespace {
constexpr int kIconSize = 48;
constexpr int kTextWidth = 320;
constexpr int kSpacing = 16;
} // namespace

UpdateDialog::UpdateDialog(QString currentVersion, Browser &browser, QWidget *parent)
    : QDialog(parent)
    , m_currentVersion(std::move(currentVersion))
    , m_browser(browser)
    , m_icon(new QLabel)
    , m_headline(new QLabel)
    , m_message(new QLabel)
    , m_releaseNotes(new QLabel)
    , m_download(new QPushButton(tr("Download")))
    , m_close(new QPushButton(tr("Close")))
{
    setWindowTitle(tr("Software Update"));
    m_icon->setPixmap(Symbols::pixmap(QStringLiteral("waveform.circle.fill"), kIconSize,
                                      Palette::system(SystemColor::blue), devicePixelRatioF()));
    m_icon->setAlignment(Qt::AlignTop);
    m_headline->setFont(TextStyles::font(TextStyle::headline));
    m_message->setWordWrap(true);
    m_message->setFixedWidth(kTextWidth);
    m_message->setTextFormat(Qt::PlainText);
    // Only the address the dialog itself built is linked; the feed's text is never rendered as markup.
    m_releaseNotes->setTextFormat(Qt::RichText);
    m_releaseNotes->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(m_releaseNotes, &QLabel::linkActivated, this,
            [this](const QString &link) { m_browser.openUrl(QUrl(link, QUrl::StrictMode)); });

    auto *buttons = new QDialogButtonBox;
    buttons->addButton(m_download, QDialogButtonBox::AcceptRole);
    buttons->addButton(m_close, QDialogButtonBox::RejectRole);
    connect(m_download, &QPushButton::clicked, this, &UpdateDialog::openDownload);
    connect(m_close, &QPushButton::clicked, this, &QDialog::close);

    auto *text = new QVBoxLayout;
    text->addWidget(m_headline);
    text->addWidget(m_message);
    text->addWidget(m_releaseNotes);
    text->addStretch();
    auto *top = new QHBoxLayout;
    top->setSpacing(kSpacing);
    top->addWidget(m_icon);
    top->addLayout(text);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kSpacing + 4, kSpacing + 4, kSpacing + 4, kSpacing);
    layout->setSpacing(kSpacing);
    layout->addLayout(top);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    showChecking();
}

void UpdateDialog::showChecking()
{
    m_headline->setText(tr("Checking for updates…"));
    m_message->setText(tr("Orvanta is looking for a newer version."));
    m_releaseNotes->hide();
    m_download->hide();
    m_close->setText(tr("Close"));
}

void UpdateDialog::showResult(const UpdateCheckResult &result)
{
    m_releaseNotes->hide();
    m_download->hide();
    m_downloadUrl = QUrl();
    switch (result.kind) {
    case UpdateCheckResult::Kind::updateAvailable:
        m_headline->setText(tr("A new version of Orvanta is available!"));
        m_message->setText(tr("Orvanta %1 is available; you have %2. Download it and install it as you installed "
                              "this version.")
                               .arg(result.item.shortVersion, m_currentVersion));
        if (result.item.releaseNotes.isValid() && !result.item.releaseNotes.isEmpty()) {
            const QString href = result.item.releaseNotes.toString(QUrl::FullyEncoded).toHtmlEscaped();
            m_releaseNotes->setText(QStringLiteral("<a href=\"%1\">%2</a>").arg(href, tr("Release Notes")));
            m_releaseNotes->show();
        }
        m_downloadUrl = result.item.download;
        m_download->show();
        m_download->setDefault(true);
        m_close->setText(tr("Later"));
        break;
    case UpdateCheckResult::Kind::upToDate:
        m_headline->setText(tr("You're up to date!"));
        m_message->setText(tr("Orvanta %1 is currently the newest version available.").arg(m_currentVersion));
        m_close->setText(tr("OK"));
        break;
    case UpdateCheckResult::Kind::failed:
        m_headline->setText(tr("Update check failed"));
        m_message->setText(tr("Orvanta could not check for updates. %1").arg(result.reason));
        m_close->setText(tr("OK"));
        break;
    }
}

QString UpdateDialog::headline() const
{
    return m_headline->text();
}

QString UpdateDialog::message() const
{
    return m_message->text();
}

void UpdateDialog::openDownload()
{
    if (!m_downloadUrl.isEmpty())
        m_browser.openUrl(m_downloadUrl);
    close();
}

} // namespace orvanta

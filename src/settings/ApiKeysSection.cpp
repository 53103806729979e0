#include "settings/ApiKeysSection.h"

#include "account/KeychainHelper.h"
#include "platform/browser/Browser.h"
#include "platform/config/Config.h"
#include "settings/ApiKeyText.h"
#include "settings/FilledButton.h"
#include "settings/SettingsButtons.h"
#include "settings/SettingsServices.h"
#include "settings/SettingsStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace orvanta {

using namespace settings;

namespace {

constexpr char kKeysPath[] = "/api-keys";

// The key box: a dark rounded well, outlined while the field is open.
class KeyBox : public QStackedWidget {
public:
    bool outlined = false;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(outlined ? QPen(Palette::white(0.15), 1) : QPen(Qt::NoPen));
        p.setBrush(Palette::black(0.2));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }
};

} // namespace

ApiKeysSection::ApiKeysSection(SettingsServices &services, QWidget *parent)
    : QWidget(parent), m_services(services), m_box(new KeyBox), m_field(new QLineEdit),
      m_masked(label(QString(), 13, QFont::Normal, Tone::primary)), m_button(new FilledButton),
      m_buttonTitle(label(QString(), 12, QFont::Medium)),
      m_error(label(QString(), 11, QFont::Normal, system(SystemColor::orange)))
{
    auto *column = vstack(12, this);
    column->addWidget(label(QStringLiteral("OpenAI API Key"), 13, QFont::Medium, Tone::secondary));

    m_field->setEchoMode(QLineEdit::Password);
    m_field->setFrame(false);
    m_field->setPlaceholderText(QStringLiteral("sk-..."));
    m_field->setFont(settings::font(13, QFont::Normal, true));
    m_field->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: rgba(255,255,255,230); }"));
    m_field->setAccessibleName(QStringLiteral("OpenAI API Key"));
    m_masked->setFont(settings::font(13, QFont::Normal, true));
    m_masked->setObjectName(QStringLiteral("maskedKey"));
    m_box->setContentsMargins(10, 10, 10, 10);
    m_box->addWidget(m_masked);
    m_box->addWidget(m_field);
    m_box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString &text) { m_apiKey = text; });

    m_button->setPadding(14, 7);
    m_button->setCornerRadius(6);
    m_button->addContent(m_buttonTitle);
    connect(m_button, &QAbstractButton::clicked, this, &ApiKeysSection::toggleKeyEditing);

    auto *row = hstack(12);
    row->addWidget(m_box, 1);
    row->addWidget(m_button);
    column->addLayout(row);

    m_error->setWordWrap(true);
    m_error->setObjectName(QStringLiteral("keyError"));
    column->addWidget(m_error);

    auto *note = hstack(4);
    note->addWidget(label(
        QStringLiteral("Your key is stored securely in the desktop keyring."), 11, QFont::Normal, Tone::tertiary));
    note->addStretch();
    auto *link = new FilledButton;
    link->content()->setSpacing(3);
    link->addContent(label(QStringLiteral("Get API Key"), 11, QFont::Medium, system(SystemColor::blue)));
    link->addContent(symbol(QStringLiteral("arrow.up.right"), 9, system(SystemColor::blue)));
    link->setAccessibleName(QStringLiteral("Get API Key"));
    connect(link, &QAbstractButton::clicked, this,
        [this] { m_services.browser.openUrl(QUrl(m_services.config.openAiAccountUrl + QLatin1String(kKeysPath))); });
    note->addWidget(link);
    column->addLayout(note);

    refresh();
}

void ApiKeysSection::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // While the field is open the typed text stays, as when the user left the section mid-edit.
    if (!m_isEditingKey)
        loadStoredKey();
}

void ApiKeysSection::loadStoredKey()
{
    m_apiKey = m_services.keychain.get(KeychainKey::openAIKey).value_or(QString());
    refresh();
    // The held value may not be known yet (the keyring has not answered, or could not): ask it.
    detach(fetchStoredKey());
}

Task<void> ApiKeysSection::fetchStoredKey()
{
    QPointer<ApiKeysSection> self(this);
    const KeychainValue stored = co_await m_services.keychain.fetch(KeychainKey::openAIKey);
    if (!self || self->m_isEditingKey || self->m_isSaving)
        co_return;
    self->m_apiKey = stored.value().value_or(QString());
    self->refresh();
}

void ApiKeysSection::toggleKeyEditing()
{
    if (m_isSaving)
        return;
    if (m_isEditingKey) {
        detach(save());
        return;
    }
    m_isEditingKey = true;
    m_saveError.reset();
    refresh();
    m_field->setFocus();
}

Task<void> ApiKeysSection::save()
{
    const ApiKeyCheck check = checkTypedAPIKey(m_apiKey);
    if (check.refusal) {
        m_saveError = check.refusal;
        refresh();
        returnFocusToField();
        co_return;
    }
    QPointer<ApiKeysSection> self(this);
    KeychainHelper &keychain = m_services.keychain;
    m_isSaving = true;
    refresh();
    // An empty key means none: removing it lets the launch and the engine see that no key is stored.
    const bool stored = check.key.isEmpty() ? co_await keychain.removeAsync(KeychainKey::openAIKey)
                                            : co_await keychain.saveAsync(check.key, KeychainKey::openAIKey);
    if (!self)
        co_return;
    self->m_isSaving = false;
    if (!stored) {
        self->m_saveError = QStringLiteral("The key could not be saved in the desktop keyring. Check that the "
                                           "keyring is unlocked and try again.");
        self->refresh();
        self->returnFocusToField();
        co_return;
    }
    self->m_saveError.reset();
    self->m_isEditingKey = false;
    self->m_apiKey = check.key;
    self->refresh();
}

void ApiKeysSection::returnFocusToField()
{
    // A click on Save hands the keyboard focus to the page around it (the button takes none), and a
    // refused save leaves the field open for the correction: the typing goes to the field again.
    if (m_isEditingKey && m_field->isVisible())
        m_field->setFocus(Qt::OtherFocusReason);
}

void ApiKeysSection::refresh()
{
    auto *box = static_cast<KeyBox *>(m_box);
    box->outlined = m_isEditingKey;
    if (m_field->text() != m_apiKey)
        m_field->setText(m_apiKey);
    m_masked->setText(maskedAPIKey(m_apiKey));
    setLabelColor(m_masked, toneColor(m_apiKey.isEmpty() ? Tone::secondary : Tone::primary));
    m_box->setCurrentWidget(m_isEditingKey ? static_cast<QWidget *>(m_field) : m_masked);
    m_buttonTitle->setText(m_isEditingKey ? QStringLiteral("Save") : QStringLiteral("Edit"));
    setLabelColor(m_buttonTitle, m_isEditingKey ? QColor(Qt::black) : toneColor(Tone::primary));
    m_button->setFill(m_isEditingKey ? QColor(Qt::white) : Palette::white(0.1));
    m_button->setEnabled(!m_isSaving);
    m_button->setAccessibleName(m_buttonTitle->text());
    m_error->setText(m_saveError.value_or(QString()));
    m_error->setVisible(m_saveError.has_value());
    m_box->update();
    Q_EMIT changed();
}

} // namespace orvanta

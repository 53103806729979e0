#pragma once

// The own OpenAI API key: shown masked, edited in a hidden-text field, stored in the desktop keyring.

#include <QWidget>

#include "platform/async/Task.h"

#include <optional>

class QLabel;
class QLineEdit;
class QStackedWidget;

namespace orvanta {

class FilledButton;
struct SettingsServices;

class ApiKeysSection : public QWidget {
    Q_OBJECT

public:
    explicit ApiKeysSection(SettingsServices &services, QWidget *parent = nullptr);

    QString apiKey() const { return m_apiKey; }
    bool isEditingKey() const { return m_isEditingKey; }
    // Why the last save was refused or failed; absent after a successful one.
    std::optional<QString> saveError() const { return m_saveError; }
    // A save is on its way to the keyring; the button waits for its answer.
    bool isSaving() const { return m_isSaving; }

    // Replaces the shown key with the stored one (empty when there is none).
    void loadStoredKey();
    // "Edit" opens the field; "Save" stores its text and closes it, or keeps it open with the reason.
    void toggleKeyEditing();

Q_SIGNALS:
    void changed();

protected:
    void showEvent(QShowEvent *event) override;

private:
    Task<void> save();
    Task<void> fetchStoredKey();
    void refresh();
    void returnFocusToField();

    SettingsServices &m_services;
    QString m_apiKey;
    bool m_isEditingKey = false;
    bool m_isSaving = false;
    std::optional<QString> m_saveError;

    QStackedWidget *m_box;
    QLineEdit *m_field;
    QLabel *m_masked;
    FilledButton *m_button;
    QLabel *m_buttonTitle;
    QLabel *m_error;
};

} // namespace orvanta

#pragma once

// The small window that answers "Check for Updates...": checking, a newer version (with its
// release notes and a button that opens the download in the browser), up to date, or why the
// check failed. The user installs a download; the program never runs one.

#include "shell/UpdateCheck.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace orvanta {

class Browser;

class UpdateDialog : public QDialog
{
    Q_OBJECT

public:
    UpdateDialog(QString currentVersion, Browser &browser, QWidget *parent = nullptr);

    void showChecking();
    void showResult(const UpdateCheckResult &result);

    QString headline() const;
    QString message() const;
    // The download button, visible only while a newer version is shown.
    QPushButton *downloadButton() const { return m_download; }
    QLabel *releaseNotesLabel() const { return m_releaseNotes; }

private:
    void openDownload();

    QString m_currentVersion;
    Browser &m_browser;
    QUrl m_downloadUrl;
    QLabel *m_icon;
    QLabel *m_headline;
    QLabel *m_message;
    QLabel *m_releaseNotes;
    QPushButton *m_download;
    QPushButton *m_close;
};

} // namespace orvanta

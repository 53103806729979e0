#include "TextCaptureManager.h"

#include "platform/capture/ClipboardSnapshot.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QWidget>

namespace orvanta {

TextCaptureManager &TextCaptureManager::shared()
{
    static TextCaptureManager instance;
    return instance;
}

TextCaptureManager::TextCaptureManager(SyntheticKeyboard &keyboard, Clock &clock, Scheduler &scheduler)
    : m_keyboard(keyboard), m_clock(clock), m_scheduler(scheduler), m_clipboard(QGuiApplication::clipboard())
{
}

bool TextCaptureManager::checkAccessibilityPermission() const
{
    return m_keyboard.isAvailable();
}

bool TextCaptureManager::requestAccessibilityPermission()
{
    return m_keyboard.isAvailable();
}

Task<std::optional<QString>> TextCaptureManager::captureSelectedText()
{
    // Two captures at once would save each other's cleared clipboard.
    if (!m_running.isValid() || m_running.isDone())
        m_running = runCapture();
    return m_running;
}

Task<std::optional<QString>> TextCaptureManager::runCapture()
{
    if (!checkAccessibilityPermission())
        co_return std::nullopt;

    if (auto own = ownWindowSelection())
        co_return own;

    const ClipboardSnapshot saved = ClipboardSnapshot::take(*m_clipboard);
    m_clipboard->clear(QClipboard::Clipboard);

    // Held hotkey keys would turn Control+C into Control+Alt+Super+C, and the hotkey's grab would
    // keep the keystroke from the focused window.
    m_keyboard.releaseHeldKeys();
    co_await waitForHeldKeys();
    m_keyboard.sendCopy();

    // Not a sleep: the focused application's clipboard announcement has to be processed.
    co_await delay(m_scheduler, kCopyWait);

    std::optional<QString> text;
    const QMimeData *data = m_clipboard->mimeData(QClipboard::Clipboard);
    if (data && data->hasFormat(QStringLiteral("text/plain"))) {
        const QString copied = data->text();
        text = copied.isNull() ? QString(QLatin1String("")) : copied;
    }

    saved.restore(*m_clipboard);
    co_return text;
}

Task<void> TextCaptureManager::waitForHeldKeys()
{
    // Keys the user physically holds ignore synthetic releases: give them a moment to come up.
    const auto deadline = m_clock.monotonicNow() + kHeldKeysWait;
    while (m_keyboard.anyKeyDown() && m_clock.monotonicNow() < deadline)
        co_await delay(m_scheduler, kHeldKeysPoll);
}

std::optional<QString> TextCaptureManager::ownWindowSelection()
{
    // Only while one of this program's windows has the keyboard focus.
    if (!QGuiApplication::focusWindow())
        return std::nullopt;
    QWidget *widget = QApplication::focusWidget();
    if (!widget)
        return std::nullopt;

    QString text;
    if (auto *line = qobject_cast<QLineEdit *>(widget)) {
        // A hidden field (the API key) gives nothing away, as its copy does not either.
        if (line->echoMode() != QLineEdit::Normal)
            return std::nullopt;
        text = line->selectedText();
    } else if (auto *edit = qobject_cast<QTextEdit *>(widget)) {
        text = edit->textCursor().selection().toPlainText();
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(widget)) {
        text = plain->textCursor().selection().toPlainText();
    } else {
        text = widget->inputMethodQuery(Qt::ImCurrentSelection).toString();
    }
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

} // namespace orvanta

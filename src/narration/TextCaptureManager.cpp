#include "TextCaptureManager.h"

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

TextCaptureManager::TextCaptureManager(SyntheticKeyboard &keyboard, Clock &clock, Scheduler &scheduler,
                                       SystemSelection &selection)
    : m_keyboard(keyboard)
    , m_clock(clock)
    , m_scheduler(scheduler)
    , m_selection(selection)
    , m_clipboard(QGuiApplication::clipboard())
{
}

bool TextCaptureManager::checkAccessibilityPermission() const
{
    return m_selection.isAvailable() || m_keyboard.isAvailable();
}

bool TextCaptureManager::requestAccessibilityPermission()
{
    return checkAccessibilityPermission();
}

bool TextCaptureManager::readsEveryProgram() const
{
    if (!SyntheticKeyboard::isWaylandSession())
        return checkAccessibilityPermission();
    return m_selection.readsWaylandWindows();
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

    if (m_selection.isAvailable()) {
        // What is selected is the PRIMARY selection: no keystroke, the clipboard untouched. Unless this
        // program holds it: that is a selection left in one of its windows, not the focused one's.
        if (m_selection.hasOwner(SelectionKind::primary) && !m_clipboard->ownsSelection())
            co_return co_await readSelectionText(SelectionKind::primary);
        if (!mayCopyFromFocusedWindow())
            co_return std::nullopt;
    }
    co_return co_await copySelection();
}

Task<std::optional<QString>> TextCaptureManager::copySelection()
{
    if (!m_keyboard.isAvailable())
        co_return std::nullopt;

    const std::optional<ClipboardSnapshot> saved = co_await saveClipboard();
    if (!saved)
        co_return std::nullopt;
    m_clipboard->clear(QClipboard::Clipboard);

    // Held hotkey keys would turn Control+C into Control+Alt+Super+C, and the hotkey's grab would
    // keep the keystroke from the focused window.
    m_keyboard.releaseHeldKeys();
    co_await waitForHeldKeys();
    m_keyboard.sendCopy();

    // Not a sleep: the focused application's clipboard announcement has to be processed.
    co_await delay(m_scheduler, kCopyWait);

    std::optional<QString> text;
    if (m_selection.isAvailable() && !m_clipboard->ownsClipboard()) {
        // The copy's owner is read like any other: one that hangs does not hang this program.
        text = co_await readSelectionText(SelectionKind::clipboard);
    } else {
        const QMimeData *data = m_clipboard->mimeData(QClipboard::Clipboard);
        if (data && data->hasFormat(QStringLiteral("text/plain"))) {
            const QString copied = data->text();
            text = copied.isNull() ? QString(QLatin1String("")) : copied;
        }
    }

    saved->restore(*m_clipboard);
    co_return text;
}

Task<std::optional<QString>> TextCaptureManager::readSelectionText(SelectionKind kind)
{
    if (!m_selection.hasOwner(kind))
        co_return std::nullopt;
    const auto asked = m_clock.monotonicNow();
    if (const auto utf8 = co_await m_selection.convert(kind, "UTF8_STRING", kSelectionWait, m_scheduler))
        co_return QString::fromUtf8(*utf8);
    // An owner that let the wait run out is not asked again; one that refused may offer Latin-1 only.
    if (m_clock.monotonicNow() - asked >= kSelectionWait)
        co_return std::nullopt;
    if (const auto latin1 = co_await m_selection.convert(kind, "STRING", kSelectionWait, m_scheduler))
        co_return QString::fromLatin1(*latin1);
    co_return std::nullopt;
}

Task<std::optional<ClipboardSnapshot>> TextCaptureManager::saveClipboard()
{
    // This program's own clipboard (or the only one there is, without X) answers at once.
    if (!m_selection.isAvailable() || m_clipboard->ownsClipboard())
        co_return ClipboardSnapshot::take(*m_clipboard);
    if (!m_selection.hasOwner(SelectionKind::clipboard))
        co_return ClipboardSnapshot {};
    // Another program's: read on the capture's own connection, under one bound, so an owner that lists
    // its formats and never sends them costs that bound and nothing more. What cannot be saved whole
    // is not cleared.
    const auto targets = co_await m_selection.readAll(SelectionKind::clipboard, kSnapshotWait, m_scheduler);
    if (!targets)
        co_return std::nullopt;
    ClipboardSnapshot saved = ClipboardSnapshot::fromTargets(*targets);
    if (saved.isEmpty())
        co_return std::nullopt; // an owner that gave nothing would lose what it holds
    co_return saved;
}

bool TextCaptureManager::mayCopyFromFocusedWindow() const
{
    // Control+C in a terminal interrupts the program running there.
    if (isKnownTerminal(m_selection.focusedWindowClass()))
        return false;
    // A terminal emulator is what holds a pseudo-terminal's master side, whatever it is called. Where
    // its process cannot be seen, a class missing from the list tells nothing: no keystroke then.
    const std::optional<bool> terminal = m_selection.focusedWindowHoldsPseudoTerminal();
    return terminal.has_value() && !*terminal;
}

bool TextCaptureManager::isKnownTerminal(const QStringList &windowClass)
{
    // Terminal emulators by their WM_CLASS names, compared without case.
    static const QStringList terminals = {
        QStringLiteral("xterm"),          QStringLiteral("uxterm"),         QStringLiteral("urxvt"),
        QStringLiteral("rxvt"),           QStringLiteral("gnome-terminal"), QStringLiteral("gnome-terminal-server"),
        QStringLiteral("konsole"),        QStringLiteral("xfce4-terminal"), QStringLiteral("terminator"),
        QStringLiteral("tilix"),          QStringLiteral("alacritty"),      QStringLiteral("kitty"),
        QStringLiteral("st"),             QStringLiteral("st-256color"),    QStringLiteral("lxterminal"),
        QStringLiteral("mate-terminal"),  QStringLiteral("qterminal"),      QStringLiteral("terminology"),
        QStringLiteral("sakura"),         QStringLiteral("guake"),          QStringLiteral("yakuake"),
        QStringLiteral("tilda"),          QStringLiteral("eterm"),          QStringLiteral("termite"),
        QStringLiteral("foot"),           QStringLiteral("wezterm"),        QStringLiteral("org.wezfurlong.wezterm"),
        QStringLiteral("cool-retro-term"), QStringLiteral("kgx"),           QStringLiteral("org.gnome.console"),
        QStringLiteral("ptyxis"),         QStringLiteral("blackbox"),       QStringLiteral("deepin-terminal"),
        QStringLiteral("x-terminal-emulator"),
    };
    for (const QString &name : windowClass)
        if (terminals.contains(name, Qt::CaseInsensitive))
            return true;
    return false;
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

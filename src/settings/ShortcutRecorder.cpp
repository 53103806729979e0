#include "settings/ShortcutRecorder.h"

#include "platform/hotkeys/HotkeyService.h"
#include "settings/SettingsStyle.h"
#include "settings/ShortcutRecorderAccessible.h"
#include "ui/Palette.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

namespace orvanta {

using namespace settings;

namespace {

constexpr std::uint32_t kCarbonEscape = 53;
constexpr int kKeycapMinimum = 24;

QLabel *keycap(const QString &text)
{
    auto *cap = label(text, 12, QFont::Medium, Tone::primary);
    cap->setAlignment(Qt::AlignCenter);
    cap->setMinimumSize(kKeycapMinimum, kKeycapMinimum);
    cap->setStyleSheet(QStringLiteral("QLabel { background: rgba(255,255,255,26); border: 1px solid "
                                      "rgba(255,255,255,51); border-radius: 6px; padding: 0px 6px; }"));
    return cap;
}

} // namespace

Modifiers ShortcutRecorder::modifiersOf(Qt::KeyboardModifiers modifiers)
{
    Modifiers bits = 0;
    if (modifiers & Qt::ShiftModifier)
        bits |= ModifierFlag::shift;
    if (modifiers & Qt::ControlModifier)
        bits |= ModifierFlag::control;
    if (modifiers & Qt::AltModifier)
        bits |= ModifierFlag::option;
    if (modifiers & Qt::MetaModifier)
        bits |= ModifierFlag::command;
    return bits;
}

bool ShortcutRecorder::isModifierKey(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
        return true;
    default:
        return false;
    }
}

ShortcutRecorder::ShortcutRecorder(
    HotkeyManager &hotkeys, const HotkeyService &keyMapping, const Look &look, QWidget *parent)
    // Its interface for screen readers must be in place before anything asks for one.
    : QWidget((ShortcutRecorderAccessible::installFactory(), parent)), m_hotkeys(hotkeys), m_keyMapping(keyMapping), m_look(look), m_content(new QHBoxLayout(this))
{
    m_content->setContentsMargins(look.padding, look.padding, look.padding, look.padding);
    m_content->setSpacing(look.spacing);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::ClickFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // As tall as its keycaps also while it shows the prompt, so the rows do not jump.
    setMinimumHeight(kKeycapMinimum + 2 * look.padding);
    rebuildContent();
}

ShortcutRecorder::~ShortcutRecorder()
{
    if (m_recording)
        handBack();
}

void ShortcutRecorder::setParts(const QStringList &parts)
{
    if (parts == m_parts)
        return;
    m_parts = parts;
    rebuildContent();
}

void ShortcutRecorder::setRecording(bool recording)
{
    if (recording == m_recording)
        return;
    if (recording) {
        // Another box hands the keyboard back first, so the grabs stay suspended for this one.
        Q_EMIT aboutToRecord();
        m_recording = true;
        m_hotkeys.suspendGrabs();
        grabKeyboard();
    } else {
        handBack();
    }
    rebuildContent();
    Q_EMIT recordingChanged(recording);
}

void ShortcutRecorder::handBack()
{
    m_recording = false;
    releaseKeyboard();
    m_hotkeys.resumeGrabs();
}

void ShortcutRecorder::hideEvent(QHideEvent *event)
{
    // A box nobody sees must not keep the keyboard and the suspended shortcuts. The keycaps come
    // back on the next turn of the event loop: the box may be on its way out.
    if (m_recording) {
        handBack();
        QMetaObject::invokeMethod(this, &ShortcutRecorder::rebuildContent, Qt::QueuedConnection);
        Q_EMIT recordingChanged(false);
    }
    QWidget::hideEvent(event);
}

void ShortcutRecorder::keyPressEvent(QKeyEvent *event)
{
    // Once a recording has ended the box ignores keys: a stray press must never rebind a shortcut.
    if (!m_recording) {
        event->ignore();
        return;
    }
    event->accept();
    const std::optional<std::uint32_t> carbon = m_keyMapping.carbonCodeForKeyCode(event->nativeScanCode());
    if (event->key() == Qt::Key_Escape || carbon == kCarbonEscape) {
        setRecording(false);
        return;
    }
    const Modifiers modifiers = modifiersOf(event->modifiers());
    if (modifiers == 0 || isModifierKey(event->key()) || !carbon)
        return;
    const std::optional<HotkeyKey> key = HotkeyKey::fromCarbonCode(*carbon);
    if (!key)
        return;
    // Released first, so the new combination's grab is in place when the owner registers it.
    setRecording(false);
    Q_EMIT recorded(*key, modifiers);
}

void ShortcutRecorder::keyReleaseEvent(QKeyEvent *event)
{
    if (m_recording)
        event->accept();
    else
        event->ignore();
}

void ShortcutRecorder::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        setRecording(true);
}

void ShortcutRecorder::paintEvent(QPaintEvent *)
{
    if (!m_recording)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor blue = Palette::system(SystemColor::blue);
    p.setPen(QPen(blue, 1));
    p.setBrush(Palette::withOpacity(blue, 0.2));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_look.cornerRadius, m_look.cornerRadius);
}

void ShortcutRecorder::rebuildContent()
{
    while (QLayoutItem *item = m_content->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (m_recording) {
        m_content->addWidget(
            label(QStringLiteral("Press shortcut..."), m_look.promptSize, QFont::Medium, Tone::secondary));
    } else {
        for (const QString &part : m_parts)
            m_content->addWidget(keycap(part));
    }
    setAccessibleName(m_recording ? QStringLiteral("Press shortcut...") : m_parts.join(QLatin1Char('+')));
    update();
}

} // namespace orvanta

#pragma once

// A shortcut box: its combination as keycaps, and, after a click, the recorder of a new one. While it
// records, the program's own global shortcuts let go and the box holds the keyboard, so the pressed
// combination reaches it rather than a running shortcut or the desktop.

#include "shell/HotkeyKey.h"
#include "shell/HotkeyManager.h"

#include <QStringList>
#include <QWidget>

class QHBoxLayout;

namespace orvanta {

class HotkeyService;

class ShortcutRecorder : public QWidget {
    Q_OBJECT

public:
    // Sizes of the two kinds of box.
    struct Look {
        int spacing;
        int promptSize;
        int padding;
        qreal cornerRadius;
    };
    static constexpr Look kTriggerLook { 4, 12, 6, 8 };
    static constexpr Look kRowLook { 3, 11, 4, 6 };

    // The AppKit bits of the Shift, Control, Alt and Super modifiers of a key event.
    static Modifiers modifiersOf(Qt::KeyboardModifiers modifiers);
    // Keys that are modifiers (or locks) by themselves: pressing them records nothing.
    static bool isModifierKey(int qtKey);

    ShortcutRecorder(
        HotkeyManager &hotkeys, const HotkeyService &keyMapping, const Look &look, QWidget *parent = nullptr);
    ~ShortcutRecorder() override;

    void setParts(const QStringList &parts);
    bool isRecording() const { return m_recording; }
    // Starts or ends recording; ending hands the keyboard and the global shortcuts back.
    void setRecording(bool recording);

Q_SIGNALS:
    // A combination with at least one modifier on a known key; recording has ended.
    void recorded(orvanta::HotkeyKey key, orvanta::Modifiers modifiers);
    void recordingChanged(bool recording);
    // Recording is about to start; the keyboard is not taken yet.
    void aboutToRecord();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void rebuildContent();
    void handBack();

    HotkeyManager &m_hotkeys;
    const HotkeyService &m_keyMapping;
    Look m_look;
    QStringList m_parts;
    bool m_recording = false;
    QHBoxLayout *m_content;
};

} // namespace orvanta

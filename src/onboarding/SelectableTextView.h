#pragma once

// The tutorial's sample text: read-only but selectable with the pointer and the keyboard, and
// focusable, so the selection capture reads exactly what the user selected here.

#include <QTextEdit>

namespace orvanta {

class SelectableTextView : public QTextEdit {
    Q_OBJECT

public:
    static constexpr int kFontSize = 14;

    explicit SelectableTextView(const QString &text, QWidget *parent = nullptr);

    // Shows the text again, as every update of the tutorial does.
    void setSampleText(const QString &text);
    QString selectedText() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Keeps the lines in the middle of the box, as a one-line field sits in its frame.
    void centreVertically();
};

} // namespace orvanta

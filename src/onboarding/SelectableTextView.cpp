#include "onboarding/SelectableTextView.h"

#include "ui/TextStyles.h"

#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocumentFragment>

namespace orvanta {

SelectableTextView::SelectableTextView(const QString &text, QWidget *parent) : QTextEdit(parent)
{
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WordWrap);
    setContextMenuPolicy(Qt::NoContextMenu);
    setFont(TextStyles::system(kFontSize));
    setStyleSheet(QStringLiteral("QTextEdit { background: transparent; color: white; "
                                 "selection-background-color: rgba(10, 132, 255, 150); selection-color: white; }"));
    viewport()->setAutoFillBackground(false);
    document()->setDocumentMargin(2);
    setSampleText(text);
}

void SelectableTextView::setSampleText(const QString &text)
{
    if (toPlainText() == text)
        return;
    setPlainText(text);
    QTextCursor cursor(document());
    cursor.select(QTextCursor::Document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    cursor.mergeBlockFormat(centred);
    centreVertically();
}

void SelectableTextView::resizeEvent(QResizeEvent *event)
{
    QTextEdit::resizeEvent(event);
    centreVertically();
}

void SelectableTextView::centreVertically()
{
    document()->setTextWidth(viewport()->width());
    const int free = height() - int(document()->size().height());
    const int top = std::max(0, free / 2);
    if (viewportMargins().top() != top)
        setViewportMargins(0, top, 0, 0);
}

QString SelectableTextView::selectedText() const
{
    return textCursor().selection().toPlainText();
}

} // namespace orvanta

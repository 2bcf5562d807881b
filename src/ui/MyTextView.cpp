#include "MyTextView.h"

#include <QKeyEvent>

MyTextView::MyTextView(QWidget* parent) : QTextEdit(parent)
{
    // The text starts 4 points below the top edge.
    setViewportMargins(0, 4, 0, 0);
    setAcceptRichText(false);
}

void MyTextView::keyPressEvent(QKeyEvent* event)
{
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (isReturn && !(event->modifiers() & Qt::ShiftModifier) && m_target && m_action) {
        m_action();
        return;
    }
    if (isReturn) {
        textCursor().insertText(QStringLiteral("\n"));
        return;
    }
    QTextEdit::keyPressEvent(event);
}

MyTextView1::MyTextView1(QWidget* parent) : QTextEdit(parent)
{
    // The text starts 4 points below the top edge.
    setViewportMargins(0, 4, 0, 0);
    setAcceptRichText(false);
}

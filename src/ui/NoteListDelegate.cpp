/*
 * Edits a note in place in a plain text box: createEditor makes it, setEditorData fills it with
 * the model's edit text, and setModelData writes the text back. The key filter decides when that
 * happens, by emitting commitData and then closeEditor on a plain Return.
 */
#include "NoteListDelegate.h"

#include <QKeyEvent>
#include <QPlainTextEdit>

QWidget* NoteListDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* editor = new QPlainTextEdit(parent);
    editor->setObjectName(QStringLiteral("NoteListEditor"));
    // Otherwise Tab would put a tab character into the note instead of leaving the editor.
    editor->setTabChangesFocus(true);
    editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    return editor;
}

void NoteListDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* text = static_cast<QPlainTextEdit*>(editor);
    text->setPlainText(index.data(Qt::EditRole).toString());
    text->moveCursor(QTextCursor::End);
}

void NoteListDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    model->setData(index, static_cast<QPlainTextEdit*>(editor)->toPlainText(), Qt::EditRole);
}

void NoteListDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                            const QModelIndex&) const
{
    // Room for the line item and its remark.
    QRect area = option.rect;
    // With a line spacing of 15 the editor is at least 42 high, so in a 20-high row it reaches
    // over the rows below.
    area.setHeight(std::max(area.height(), 2 * option.fontMetrics.lineSpacing() + 12));
    editor->setGeometry(area);
}

bool NoteListDelegate::eventFilter(QObject* object, QEvent* event)
{
    auto* editor = qobject_cast<QPlainTextEdit*>(object);
    if (editor && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (key->modifiers() & Qt::ShiftModifier) {
                editor->insertPlainText(QStringLiteral("\n"));
            } else {
                // Commit comes first: the view answers it by calling setModelData, which needs the
                // editor that the next signal closes.
                emit commitData(editor);
                emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            }
            return true;
        }
    }
    return DisplayTextDelegate::eventFilter(object, event);
}

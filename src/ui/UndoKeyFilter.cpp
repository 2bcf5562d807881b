/*
 * Steps in at the ShortcutOverride event, which Qt sends to the focused widget before it looks for
 * a matching shortcut. If the field has no edit for the pressed undo or redo key, the event is
 * stopped here and the window's shortcut can run.
 */
#include "UndoKeyFilter.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// What the field could undo or redo itself; nothing for other widgets.
std::pair<bool, bool> ownHistory(QObject* field)
{
    if (auto* line = qobject_cast<QLineEdit*>(field))
        return {line->isUndoAvailable(), line->isRedoAvailable()};
    if (auto* text = qobject_cast<QTextEdit*>(field))
        return {text->document()->isUndoAvailable(), text->document()->isRedoAvailable()};
    if (auto* plain = qobject_cast<QPlainTextEdit*>(field))
        return {plain->document()->isUndoAvailable(), plain->document()->isRedoAvailable()};
    // Claiming a history makes the filter leave such a widget's keys alone.
    return {true, true};
}

}  // namespace

// Finds the fields that exist at the time of the call, so it belongs after the window has been
// built.
void UndoKeyFilter::watch(QWidget* window)
{
    for (QLineEdit* field : window->findChildren<QLineEdit*>())
        field->installEventFilter(this);
    for (QTextEdit* field : window->findChildren<QTextEdit*>())
        field->installEventFilter(this);
    for (QPlainTextEdit* field : window->findChildren<QPlainTextEdit*>())
        field->installEventFilter(this);
}

bool UndoKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ShortcutOverride)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const auto [canUndo, canRedo] = ownHistory(watched);
    const bool undo = key->matches(QKeySequence::Undo);
    const bool redo = key->matches(QKeySequence::Redo);
    if ((undo && !canUndo) || (redo && !canRedo)) {
        // Left unaccepted, the key goes on to the window's shortcuts.
        key->ignore();
        // True keeps the event from the field, which would accept it and so claim the key.
        return true;
    }
    return false;
}

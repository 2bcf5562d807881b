#pragma once

#include <QObject>

// Text fields take Ctrl+Z and Ctrl+Shift+Z for themselves even when they have nothing to
// undo. Installed on a window's fields, this lets those keys reach the window's own undo
// and redo unless the field holds an edit of its own to take back.
class UndoKeyFilter final : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    // Installs the filter on every text field below `window`.
    void watch(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

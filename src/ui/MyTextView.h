#pragma once

#include <QPointer>
#include <QTextEdit>

#include <functional>

// The remark field: Return sends its action, Shift+Return breaks the line.
class MyTextView final : public QTextEdit {
    Q_OBJECT

public:
    explicit MyTextView(QWidget* parent = nullptr);

    void setTarget(QObject* target) { m_target = target; }
    void setAction(std::function<void()> action) { m_action = std::move(action); }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPointer<QObject> m_target;
    std::function<void()> m_action;
};

// A plain text view whose text starts a little below the top edge.
class MyTextView1 final : public QTextEdit {
    Q_OBJECT

public:
    explicit MyTextView1(QWidget* parent = nullptr);
};

#pragma once

#include <QLabel>
#include <QList>
#include <QPointer>

// The divider's grab handle at the right end of the bar below the left pane. Dragging it
// resizes the left views and moves the right ones, keeping both sides above their margins.
class KVSplitView final : public QLabel {
    Q_OBJECT

public:
    explicit KVSplitView(QWidget* parent = nullptr);

    void setMainWindow(QWidget* window, QWidget* additionalBar);
    void setLeftObjects(const QList<QWidget*>& left, const QList<QWidget*>& right);
    void setPosition(int position) { m_position = position; }
    void setRightMargin(int right, int left);
    QWidget* getObjectAtIndex(int index, int side) const;
    int calculateHeight() const;

    int leftMargin() const { return m_leftMargin; }
    int rightMargin() const { return m_rightMargin; }

    // Width the left views take for a drag that puts the handle `dx` past its left edge,
    // or -1 when that move is outside the margins.
    int leftWidthForDrag(int dx) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    int m_rightMargin = 680;
    int m_leftMargin = 200;
    QList<QPointer<QWidget>> m_rightObjects;
    QList<QPointer<QWidget>> m_leftObjects;
    int m_maxHeight = 0;
    int m_maxWidth = 0;
    int m_position = 3;
    QPointer<QWidget> m_additionalBar;
    QPointer<QWidget> m_win;
};

#pragma once

#include <QLabel>
#include <QList>
#include <QPointer>

#include <optional>

class QSplitter;

// The divider between the two panes of the main window. The panes sit in a splitter (see
// splitPanes()) that keeps the left one wider than `leftMargin` and the right one wider
// than `rightMargin`; this grab handle, at the right end of the bar below the left pane,
// moves the divider as it is dragged, within the same limits.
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

    // Puts the first left and right views, which stand side by side in their parent's
    // layout, into a splitter named "Main_Divider" with the margins as its limits. The
    // left view keeps the width the window design gives it.
    QSplitter* splitPanes();
    // Gives the left views `width`, brought within what the margins allow in the window
    // (a width remembered in a wider window is narrowed) once it is shown.
    void setLeftWidth(double width);
    // The left views' width, or the one they are to get when the window is shown.
    int leftWidth() const;
    // The width the user gave the left views (by a drag, or the remembered one): a window
    // too narrow for it squeezes the pane for a while but does not change it, and the
    // pane gets it back when the window has room again. What is kept for the next run.
    int chosenLeftWidth() const;
    // The most the two panes can have together, as the screen allows: the right pane then
    // needs no more than what is left of it beside the narrowest left pane, so the window
    // fits a screen too narrow for both margins.
    void setRoom(int width);
    // The width the left pane may have out of `total`: above `leftMargin`, and leaving
    // more than `rightMargin` (and at least `rightNeeds`) to the right pane.
    static int clampLeftWidth(double width, int total, int leftMargin, int rightMargin, int rightNeeds = 0);

    // Width the left views take for a drag that puts the handle `dx` past its left edge,
    // or -1 when that move is outside the margins.
    int leftWidthForDrag(int dx) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QSplitter* splitter() const;
    int rightNeeds() const;
    void applyLeftWidth(double width);
    void followChosenWidth();

    int m_rightMargin = 680;
    int m_leftMargin = 200;
    QList<QPointer<QWidget>> m_rightObjects;
    QList<QPointer<QWidget>> m_leftObjects;
    int m_maxHeight = 0;
    int m_maxWidth = 0;
    int m_position = 3;
    QPointer<QWidget> m_additionalBar;
    QPointer<QWidget> m_win;
    std::optional<double> m_pendingWidth;
    std::optional<double> m_chosenWidth;
    int m_room = QWIDGETSIZE_MAX;
};

#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QSplitter>
#include <QSplitterHandle>
#include <QTest>

// Drags the handle before the splitter's widget `index` by `delta` points along the
// splitter, in small steps with the left button held, as a mouse does.
inline void dragSplitterHandle(QSplitter* splitter, int index, int delta)
{
    QSplitterHandle* handle = splitter->handle(index);
    const QPoint start = handle->rect().center();
    const QPointF pressed = handle->mapToGlobal(QPointF(start));
    QTest::mousePress(handle, Qt::LeftButton, {}, start);
    const int steps = std::max(1, std::abs(delta) / 20);
    for (int i = 1; i <= steps; ++i) {
        const int moved = delta * i / steps;
        // The handle follows the pointer's place on the screen.
        const QPointF global = pressed
                             + (splitter->orientation() == Qt::Vertical ? QPointF(0, moved) : QPointF(moved, 0));
        QMouseEvent move(QEvent::MouseMove, handle->mapFromGlobal(global), global, Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(handle, &move);
        QApplication::processEvents();
    }
    QTest::mouseRelease(handle, Qt::LeftButton, {}, handle->rect().center());
    QApplication::processEvents();
}

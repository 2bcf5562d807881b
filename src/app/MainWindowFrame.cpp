#include "MainWindowFrame.h"

#include <QCloseEvent>

void MainWindowFrame::closeEvent(QCloseEvent* event)
{
    if (m_shouldClose && !m_shouldClose()) {
        event->ignore();
        return;
    }
    event->accept();
    emit closed();
}

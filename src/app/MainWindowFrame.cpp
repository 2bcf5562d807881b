#include "MainWindowFrame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QIcon>

MainWindowFrame::MainWindowFrame(QWidget* parent) : QMainWindow(parent)
{
    const QString id = QString::fromUtf16(kDesktopId);
    // Before the first window is shown: the window system learns it when the window is made.
    QGuiApplication::setDesktopFileName(id);
    // The installed theme icon where there is one, else the one built in.
    const QIcon icon = QIcon::fromTheme(id, QIcon(QStringLiteral(":/images/kelvaro.svg")));
    QApplication::setWindowIcon(icon);
    setWindowIcon(icon);
}

void MainWindowFrame::closeEvent(QCloseEvent* event)
{
    if (m_shouldClose && !m_shouldClose()) {
        event->ignore();
        return;
    }
    event->accept();
    emit closed();
}

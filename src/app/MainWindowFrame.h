#pragma once

#include <QMainWindow>

#include <functional>

// The main window; asks its owner before it closes.
class MainWindowFrame final : public QMainWindow {
    Q_OBJECT

public:
    using QMainWindow::QMainWindow;
    void setShouldClose(std::function<bool()> shouldClose) { m_shouldClose = std::move(shouldClose); }

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::function<bool()> m_shouldClose;
};

#pragma once

#include <QMainWindow>

#include <functional>

// The program's name on the desktop: its desktop entry is "<id>.desktop" and its icon in
// the icon theme is "<id>".
inline constexpr char16_t kDesktopId[] = u"tw.kelvaro.Kelvaro";

// The main window; asks its owner before it closes. It carries the program's icon and
// tells the desktop which entry it belongs to, so task bars show the right name and icon.
class MainWindowFrame final : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindowFrame(QWidget* parent = nullptr);
    void setShouldClose(std::function<bool()> shouldClose) { m_shouldClose = std::move(shouldClose); }

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::function<bool()> m_shouldClose;
};

#pragma once

#include <QScopedPointer>
#include <QWidget>

// A pane of the main window: a widget built from its own Designer form. The controller of
// the pane reaches the controls through ui(); the form's header is included only where the
// pane is defined and where its controller works with it.
template <typename Form>
class PaneWidget : public QWidget {
public:
    Form& ui() const { return *m_ui; }

protected:
    explicit PaneWidget(QWidget* parent) : QWidget(parent), m_ui(new Form) { m_ui->setupUi(this); }
    ~PaneWidget() override = default;

private:
    QScopedPointer<Form> m_ui;
};

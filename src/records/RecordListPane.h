#pragma once

#include "ui/PaneWidget.h"

class MainDataShowModel;
class QLabel;

namespace Ui {
class RecordListPane;
}

// The record list of the chosen account and its state line.
class RecordListPane final : public PaneWidget<Ui::RecordListPane> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RecordListPane)

public:
    explicit RecordListPane(QWidget* parent = nullptr);
    ~RecordListPane() override;

    // Puts the records on the list. While it shows none (a balance brought forward or a
    // budget alone is no record), the list says in one line where the first is entered.
    void setModel(MainDataShowModel* model);
    const QLabel* emptyHint() const { return m_emptyHint; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateEmptyHint();
    void placeEmptyHint();

    MainDataShowModel* m_model = nullptr;
    QLabel* m_emptyHint;
};

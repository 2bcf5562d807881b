#pragma once

#include "ui/PaneWidget.h"

namespace Ui {
class InfoTab;
}

// The 資訊 tab: the ledger's note, which the user writes, and the facts of the chosen
// account's records.
class InfoTab final : public PaneWidget<Ui::InfoTab> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InfoTab)

public:
    explicit InfoTab(QWidget* parent = nullptr);
    ~InfoTab() override;

    // Shows a ledger's note; only the user's own edits are announced.
    void setNote(const QString& note);
    void showInfo(const QString& info);
    QSize sizeHint() const override;

signals:
    void noteEdited(const QString& note);

private:
    bool m_settingNote = false;
};

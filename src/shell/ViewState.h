#pragma once

#include "accounts/date_filter.h"
#include "online/down_rows.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class Clock;
class LedgerDocument;

// What the user is looking at: the date scope and the current/future selector that make the
// filter, the chosen account, the search and the selected records. The pane that lets the
// user change a part sets it here; every other pane reads it from here, never from that pane.
// A signal tells when a part changed.
class ViewState final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ViewState)

public:
    ViewState(const LedgerDocument& document, const Clock& clock, QObject* parent = nullptr);

    // The date-scope pop-up's position (0 "所有日期") and whether future records show.
    int scopePosition() const { return m_scopePosition; }
    bool future() const { return m_future; }
    void setScope(int position, bool future);
    // The filter of the position and the selector, for the ledger's scopes and today.
    DateFilter filter() const;
    // Widens the filter so that it shows the day: "所有日期" when the scope leaves it out, and
    // the selector that holds it. Returns whether anything changed.
    bool widenFilterFor(int day);

    // The full name of the account chosen in the accounts list; empty when none.
    const QString& chosenAccount() const { return m_chosenAccount; }
    void setChosenAccount(const QString& account);

    // The search as the record list reads it: lowercased, "#star" for the starred records.
    const QString& searchString() const { return m_searchString; }
    void setSearchString(const QString& search);

    // The records selected in the record list (positions in the ledger), in row order.
    const QList<int>& selectedRecords() const { return m_selectedRecords; }
    void setSelectedRecords(const QList<int>& records);

    // Hands rows fetched elsewhere (from the web service, say) to the download page; `addable`,
    // when given, tells whether its add button may take them.
    void handDownloadRows(const QList<DownRow>& rows, std::optional<bool> addable);

signals:
    void filterChanged();
    void chosenAccountChanged();
    void searchChanged();
    void selectionChanged();
    void downloadRowsHanded(const QList<DownRow>& rows, std::optional<bool> addable);

private:
    const LedgerDocument& m_document;
    const Clock& m_clock;
    int m_scopePosition = 0;
    bool m_future = false;
    QString m_chosenAccount;
    QString m_searchString;
    QList<int> m_selectedRecords;
};

#pragma once

#include "ledger/model.h"

#include <QList>
#include <QString>

#include <optional>

// The download list: records that came from the web service or from a CSV file, waiting
// for the user to tick the ones that go into the ledger.

// The second account of an opening-balance row: the row sets the initial amount of its
// first account instead of adding a record.
inline const QString kEquityAccount = QStringLiteral("Equity");

struct DownRow {
    enum class State {
        Valid,  // not yet added
        Error,  // can not be added, ticked or not ("錯誤")
        Added,  // added by an earlier add ("已加入")
        Duplicate,  // the ledger already holds it; unticked, added only when ticked ("重複")
    };

    QDateTime date;
    QString account1;
    QString account2;
    double amount = 0;
    QString note1;  // line item
    QString note2;  // remark
    std::optional<QString> payNum;  // always present in rows read from a CSV file
    bool selected = false;
    // The amount field held something that is no amount ("abc", "nan", "1e999"); the row
    // can not be added. (Beside the other flag, so that the two share their padding.)
    bool amountUnreadable = false;
    State state = State::Valid;
    // The bank's own id of the transaction (an OFX statement's FITID, with the account it
    // belongs to), kept in the record it becomes so that the same statement read again
    // shows its rows as repeats; empty for rows from elsewhere.
    QString fitId;
    // The receipt photo (JPEG) that goes with the record, as the entry form keeps one.
    std::optional<QByteArray> photo;
    // Why a row marked "錯誤" can not be added, in words for the list; "" for the others.
    QString reason;
    // What the file's reader found wrong with the row ("日期「…」無法辨識"); the row's
    // checks give it as the reason before any of their own.
    QString problem;

    bool isOpeningBalance() const { return account2 == kEquityAccount; }
    // "Note": the line item, a line break, the remark.
    QString note() const { return note1 + u'\n' + note2; }
};

// "", "錯誤", "已加入" or "重複": the list's "State" column.
QString stateText(DownRow::State state);

// The checks of rows read from a CSV file: a valid row names a first account of a known
// type and, as its second, an asset or liability account other than the first, or
// "Equity", and has a readable amount and no problem. An account name needs a name after
// its prefix.
// Valid rows are ticked and lose their state; the others get "錯誤", unticked.
bool isValidCsvRow(const DownRow& row);
void checkCsvRows(QList<DownRow>& rows);
void checkCsvRow(DownRow& row);
// The first check a CSV row fails, worded for the list ("科目1「交通」沒有類別"); "" for a
// valid row.
QString csvRowProblem(const DownRow& row);

// The checks of downloaded rows: a valid row has a date and a readable amount, names a
// first account of a known type and, as its second, an asset or liability account other
// than the first ("Equity" is no account of the web service). Valid rows are ticked and
// lose their state; the others get "錯誤", unticked.
bool isValidDownloadRow(const DownRow& row);
void checkDownloadRows(QList<DownRow>& rows);
// The first check a downloaded row fails, worded for the list; "" for a valid row.
QString downloadRowProblem(const DownRow& row);

// Ticks or unticks every row; rows marked "錯誤" too, which stay out by their state.
void selectAllRows(QList<DownRow>& rows, bool selected);

// What adding the ticked rows makes of the ledger.
struct DownAddition {
    QList<Account> accounts;  // the chart with the new accounts and initial amounts
    QList<Record> records;  // to be appended to the ledger's records, in this order
    int added = 0;  // rows that made a record or set an initial amount
    int notAdded = 0;  // the other rows of the list
    bool accountsChanged = false;  // accounts were created
    bool amountsChanged = false;  // initial amounts were set
};

// Adds the ticked rows that are not marked "錯誤", in list order: a missing account is
// created (after the last account of its type, or at the end of the chart), an "Equity"
// row sets the initial amount of its first account, any other row becomes a record and
// is marked "已加入". A row that was added is unticked, so that a second add does not add
// it again unless the user ticks it again. A row naming a missing account without a type
// prefix adds nothing and stays as it was.
DownAddition addDownRows(const QList<Account>& accounts, QList<DownRow>& rows);

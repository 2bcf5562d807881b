#pragma once

#include "ledger/model.h"
#include "online/lottery.h"

#include <QObject>

#include <array>
#include <memory>

class Clock;
class Dialogs;
class PayNumResultModel;
class QComboBox;
class QDialog;
class QLineEdit;
class QSettings;
class QWidget;
class WebServiceClient;
struct WebSite;

namespace Ui {
class PayNumber;
}

// The lottery window "PayNumber": the winning numbers of one two-month period, typed in or
// fetched from the maker's server, checked against the invoices of the ledger's records and
// of the invoice list. The thirteen numbers are remembered in the preferences.
class PayNumberController final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PayNumberController)

public:
    PayNumberController(QWidget* parentWindow, WebServiceClient& client, const WebSite& webSite, QSettings& settings,
                        const Clock& clock, Dialogs& dialogs, QObject* parent = nullptr);
    ~PayNumberController() override;

    QDialog* window() const { return m_window; }
    void setMainData(const QList<Record>* records) { MainData = records; }
    void setPayNum(const QList<InvoiceEntry>* invoices) { PayNum2 = invoices; }
    // Runs the window application-modal until it is closed.
    void runModal();

    void downloadNumber();
    void startCheck();
    void clear();

    const QList<Lottery::ResultRow>& results() const;
    bool isFetching() const { return m_fetching; }

signals:
    // A fetch of the winning numbers was handled (alerts included).
    void fetchFinished();

private:
    void windowDidLoad();
    void controlTextDidEndEditing(int field);
    Lottery::WinningNumbers numbers() const;
    void showNumbers(const Lottery::WinningNumbers& numbers);
    void setFetching(bool fetching);
    void showClaimDates();
    // Marks a field whose fetched number could not be used, saying why; "" unmarks it.
    void markField(int field, const QString& problem);
    void reportBadFields(const QList<Lottery::BadField>& bad);
    void alert(const QString& message, const QString& informative = QString());

    QDialog* m_window;
    std::unique_ptr<Ui::PayNumber> ui;
    QLineEdit* year;
    QComboBox* monthScope;
    std::array<QLineEdit*, Lottery::kFieldCount> m_fields{};
    PayNumResultModel* m_model;
    WebServiceClient& m_client;
    const WebSite& m_webSite;
    QSettings& m_settings;
    const Clock& m_clock;
    Dialogs& m_dialogs;
    const QList<InvoiceEntry>* PayNum2 = nullptr;
    const QList<Record>* MainData = nullptr;
    bool m_fetching = false;
    int m_run = 0;  // counts the window's runs: a fetch answered after its run is ignored
};

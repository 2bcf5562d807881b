#pragma once

class AccountsListController;
class ChartController;
class DateScopeController;
class DeleteByDateController;
class DownloadController;
class DueController;
class EntryFormController;
class ExportController;
class IES2Controller;
class InvoiceListController;
class JournalController;
class LedgerFileGuard;
class LedgerSheetController;
class LockController;
class PayNumberController;
class PreferencesPanel;
class RecordListController;
class RecurringController;
class SettingsPanel;
class StatementController;
class TrendController;
class WebLinksController;
class WebServiceClient;
class WobController;

// The controllers of the main window's panes and of the program's other windows, as the
// façade owns them. Each talks to the document and the view state, never to another.
struct MainControllers {
    PreferencesPanel* preferences = nullptr;
    SettingsPanel* settings = nullptr;
    DateScopeController* scopes = nullptr;
    AccountsListController* accounts = nullptr;
    RecordListController* records = nullptr;
    EntryFormController* form = nullptr;
    DeleteByDateController* deleteByDate = nullptr;
    DownloadController* download = nullptr;
    ExportController* exporter = nullptr;
    JournalController* journal = nullptr;
    RecurringController* recurring = nullptr;
    DueController* due = nullptr;
    StatementController* statement = nullptr;
    ChartController* chart = nullptr;
    IES2Controller* statementWindow = nullptr;  // created on first use
    TrendController* trendWindow = nullptr;  // created on first use
    LedgerFileGuard* fileGuard = nullptr;
    LedgerSheetController* ledgerSheet = nullptr;
    LockController* lock = nullptr;
    WebServiceClient* web = nullptr;
    WebLinksController* webLinks = nullptr;
    WobController* wob = nullptr;
    InvoiceListController* invoiceList = nullptr;
    PayNumberController* payNumber = nullptr;  // created on first use
};

// What very long texts cost the main window: a ledger whose account names, line items,
// remarks, memos, note lists, scope name and ledger note are 10,000 characters each,
// next to the same ledger with its ordinary texts. Each action is timed from the call
// until the window has handled everything it queued; the lists are also drawn into an
// image on their own, so that their drawing is timed apart from the rest.
//
//   QT_QPA_PLATFORM=offscreen kelvaro_long_texts
//   kelvaro_long_texts --length 100000         the same with texts of 100,000 characters
//   kelvaro_long_texts --write-ledger FOLDER   writes FOLDER/Kelvaro/Long.plist and stops,
//                                             for running the program itself on it
#include "ledger_generator.h"
#include "window_session.h"

#include "accounts/AccountsListController.h"
#include "accounts/DateScopeController.h"
#include "accounts/SettingsPanel.h"
#include "app/Application.h"
#include "app/CredentialStore.h"
#include "app/MyController.h"
#include "ledger/clock.h"
#include "ledger/ledger_codec.h"
#include "records/EntryFormController.h"
#include "records/RecordListController.h"
#include "reports/StatementController.h"
#include "shell/Dialogs.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QSettings>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using bench::DefaultAnswerDialogs;
using bench::eventCounter;
using bench::idle;
using bench::median;
using bench::MemoryCredentialStore;
using bench::settle;
using bench::timeAction;

constexpr int kRecords = 5'000;
// How long the long texts are; --length changes it, to show that the costs stay put.
int longLength = 10'000;
constexpr int kRepetitions = 10;

const QString kFood = QStringLiteral("E-餐飲");
const QString kCash = QStringLiteral("A-現金");

// --- The two ledgers --------------------------------------------------------------------

// A text of `length` UTF-16 units: Chinese, some Latin and now and then an emoji, which
// takes two units. `seed` makes texts that differ from their first character on.
QString longText(int seed, int length)
{
    static const QString kPieces[] = {QStringLiteral("長篇的明細文字"), QStringLiteral("Long text "),
                                      QStringLiteral("數字 12345 "), QStringLiteral("😀"),
                                      QStringLiteral("以及更多的說明，")};
    QString text = QString::number(seed);
    for (int i = seed; text.size() < length; ++i)
        text += kPieces[i % std::size(kPieces)];
    // Cut where no emoji is split.
    text.truncate(length);
    if (text.back().isHighSurrogate())
        text.back() = u'x';
    return text;
}

void renameAccount(Ledger& ledger, const QString& fullName, const QString& newName)
{
    for (Account& account : ledger.accounts) {
        if (account.fullName() == fullName)
            account.name = newName;
    }
    const QString renamed = fullName.left(2) + newName;
    for (Record& record : ledger.mainData) {
        if (record.account1 == fullName)
            record.account1 = renamed;
        if (record.account2 == fullName)
            record.account2 = renamed;
    }
}

// The generated ledger with its food expenses and its cash account under long names, long
// texts on every food record, a long memo on every account, long entries in the food
// note list, a long scope name and a long ledger note. Records share their texts, as the
// records of a loaded file do.
Ledger longTextLedger()
{
    Ledger ledger = generateLedger(kRecords);
    renameAccount(ledger, kFood, longText(1, longLength));
    renameAccount(ledger, kCash, longText(2, longLength));
    const QString lineItem = longText(3, longLength);
    const QString remark = longText(4, longLength);
    const QString food = kFood.left(2) + longText(1, longLength);
    for (Record& record : ledger.mainData) {
        if (record.account1 == food) {
            record.note1 = lineItem;
            record.note2 = remark;
        }
    }
    const QString memo = longText(5, longLength);
    for (Account& account : ledger.accounts) {
        account.note1 = memo;
        if (account.fullName() == food)
            account.notes->append({longText(6, longLength), {}});
    }
    DateScope scope;
    scope.name = longText(7, longLength);
    scope.day = 365;
    ledger.dateScope.append(scope);
    ledger.note = longText(8, longLength);
    return ledger;
}

QString foodAccount(bool longTexts)
{
    return longTexts ? kFood.left(2) + longText(1, longLength) : kFood;
}

QString cashAccount(bool longTexts)
{
    return longTexts ? kCash.left(2) + longText(2, longLength) : kCash;
}

double repeated(const std::function<void()>& action)
{
    std::vector<double> ms;
    for (int i = 0; i < kRepetitions; ++i)
        ms.push_back(timeAction(action));
    return median(ms);
}

long peakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// What the process holds now, after the ledger was read and the window browsed.
long rssMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong() / 1024;
    }
    return -1;
}

// --- One ledger, one controller ---------------------------------------------------------

class Session {
public:
    Session(const QString& preferencesFile, const QString& ledgerName, const QDateTime& now)
        : m_clock(now), m_settings(preferencesFile, QSettings::IniFormat)
    {
        m_settings.setValue(QStringLiteral("LastDataBase"), ledgerName);
        m_settings.setValue(QStringLiteral("Pref SelectTab"), QStringLiteral("edit"));
        m_settings.sync();
        controller = std::make_unique<MyController>(
            MyController::Services::withBuiltInLedgers(&m_clock, &m_dialogs, &m_credentials, &m_settings));
        controller->init();
        controller->awakeFromNib();
        controller->applicationWillFinishLaunching();
        controller->showMainWindow();
        idle(300);  // the first exposure and layout of the window are not part of any action
    }

    ~Session() { controller.reset(); }

    template <typename T>
    T* widget(const char16_t* name, QWidget* in = nullptr) const
    {
        QWidget* window = in ? in : controller->mainWindow();
        T* found = window->findChild<T*>(QString::fromUtf16(name));
        if (!found) {
            std::fprintf(stderr, "no widget named %s\n", qPrintable(QString::fromUtf16(name)));
            std::exit(1);
        }
        return found;
    }

    std::unique_ptr<MyController> controller;

private:
    FixedClock m_clock;
    DefaultAnswerDialogs m_dialogs;
    MemoryCredentialStore m_credentials;
    QSettings m_settings;
};

void chooseAccount(Session& s, const QString& fullName)
{
    const int row = s.controller->parts().accounts->TableViewRowForAccountShow(fullName);
    if (row < 0) {
        std::fprintf(stderr, "the accounts list has no row for %s\n", qPrintable(fullName.left(40)));
        std::exit(1);
    }
    s.controller->parts().accounts->selectAccountRow(row);
}

// Draws a list the way its window does, into an image of the list's size.
void render(QTableView* list)
{
    QImage image(list->size().expandedTo(QSize(600, 400)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    list->render(&image);
}

void showPopup(QComboBox* popup)
{
    popup->showPopup();
    settle();
    popup->hidePopup();
}

void showMenu(QMenu* menu, QWidget* at)
{
    menu->popup(at->mapToGlobal(QPoint(0, at->height())));
    settle();
    menu->hide();
}

// The tool tips of two cells, one after the other, as hovering them shows them. A tip
// that is still up takes the next text without being made anew.
void showToolTips(QTableView* first, const QModelIndex& a, QTableView* second, const QModelIndex& b)
{
    for (const auto& [list, index] : {std::pair{first, a}, std::pair{second, b}}) {
        QToolTip::showText(list->viewport()->mapToGlobal(list->visualRect(index).center()),
                           index.data(Qt::ToolTipRole).toString(), list->viewport());
        settle();
    }
}

struct Row {
    const char* action;
    double ms[2] = {0, 0};  // ordinary texts, long texts
};

void measureLedger(const QTemporaryDir& dir, const QString& dataHome, bool longTexts, std::vector<Row>& rows)
{
    const int column = longTexts ? 1 : 0;
    std::size_t next = 0;
    const auto record = [&](const char* action, double ms) {
        if (rows.size() <= next)
            rows.push_back({action});
        rows[next++].ms[column] = ms;
    };

    const Ledger ledger = longTexts ? longTextLedger() : generateLedger(kRecords);
    const QString ledgerFolder = dataHome + QStringLiteral("/Kelvaro");
    const QString name = longTexts ? QStringLiteral("Long") : QStringLiteral("Ordinary");
    QDir().mkpath(ledgerFolder);
    if (!LedgerCodec::writeLedgerFile(ledgerFolder + u'/' + name + QStringLiteral(".plist"), ledger)) {
        std::fprintf(stderr, "cannot write the ledger file\n");
        std::exit(1);
    }
    const QDateTime now = ledger.mainData.last().date().addDays(1);

    QElapsedTimer opening;
    opening.start();
    Session s(dir.filePath(name + QStringLiteral(".ini")), name, now);
    record("open the ledger, window shown", double(opening.nsecsElapsed()) / 1e6 - 300);
    // Pop-ups size themselves to their widest item.
    record("entry form pop-up width (px)", s.widget<QComboBox>(u"MainEdit_Type1")->sizeHint().width());

    const QString food = foodAccount(longTexts);
    const QString cash = cashAccount(longTexts);
    auto* records = s.widget<QTableView>(u"TableView_MainDataShow");
    auto* accounts = s.widget<QTableView>(u"TableView_AccountsShow");

    std::vector<double> toFood, toCash;
    for (int i = 0; i < kRepetitions; ++i) {
        toFood.push_back(timeAction([&] { chooseAccount(s, food); }));
        toCash.push_back(timeAction([&] { chooseAccount(s, cash); }));
    }
    record("choose food account", median(toFood));
    record("choose cash account", median(toCash));
    chooseAccount(s, food);
    settle();
    record("draw record list", repeated([&] { render(records); }));
    record("draw accounts list", repeated([&] { render(accounts); }));
    const QModelIndex note = records->model()->index(records->model()->rowCount() - 2, 5);
    const QModelIndex account = accounts->model()->index(
        s.controller->parts().accounts->TableViewRowForAccountShow(food), 1);
    record("tool tips: record, account", repeated([&] { showToolTips(records, note, accounts, account); }));
    QToolTip::hideText();

    auto* search = s.widget<QLineEdit>(u"Main_Search");
    auto* found = s.widget<QTableView>(u"TableView_MainDataSearch");
    record("search", repeated([&] {
               search->setText(QStringLiteral("長篇"));
               s.controller->parts().records->Main_Search();
           }));
    found->resize(records->size());
    record("draw search results", repeated([&] { render(found); }));
    search->clear();
    s.controller->parts().records->Main_Search();

    record("entry form: account pop-up", repeated([&] { showPopup(s.widget<QComboBox>(u"MainEdit_Type1")); }));
    auto* noteList = s.widget<QToolButton>(u"MainEdit_NoteList");
    record("entry form: line-item menu", repeated([&] { showMenu(noteList->menu(), noteList); }));
    record("date-scope pop-up", repeated([&] { showPopup(s.widget<QComboBox>(u"Main_DateScope")); }));

    trigger(*s.controller, "actionOpenSet");
    settle();
    QWidget* settings = s.controller->setWindow();
    auto* tabs = s.widget<QTabWidget>(u"Set_Tab", settings);
    record("settings: draw accounts", repeated([&] { render(s.widget<QTableView>(u"TableView_Accounts", settings)); }));
    record("settings: date scopes tab", repeated([&] {
               tabs->setCurrentIndex(1);
               render(s.widget<QTableView>(u"TableView_DateScope", settings));
               tabs->setCurrentIndex(0);
           }));
    auto* noteAccount = s.widget<QComboBox>(u"SetNote_Account", settings);
    const auto foodRow = int(std::find_if(ledger.accounts.cbegin(), ledger.accounts.cend(),
                                          [&food](const Account& a) { return a.fullName() == food; })
                             - ledger.accounts.cbegin());
    record("settings: note lists tab", repeated([&] {
               tabs->setCurrentIndex(3);
               noteAccount->setCurrentIndex(foodRow);
               s.controller->parts().settings->SetNote_Account();
               render(s.widget<QTableView>(u"TableView_Note", settings));
               tabs->setCurrentIndex(0);
           }));
    s.controller->parts().settings->Set_Done();
    settle();
    record("RSS after browsing (MB)", double(rssMb()));
    record("peak RSS so far (MB)", double(peakRssMb()));
}

}  // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 3 && qstrcmp(argv[1], "--length") == 0)
        longLength = std::max(QByteArray(argv[2]).toInt(), 1);
    if (argc == 3 && qstrcmp(argv[1], "--write-ledger") == 0) {
        QCoreApplication app(argc, argv);
        const QString folder = QString::fromLocal8Bit(argv[2]) + QStringLiteral("/Kelvaro");
        QDir().mkpath(folder);
        if (!LedgerCodec::writeLedgerFile(folder + QStringLiteral("/Long.plist"), longTextLedger()))
            return 1;
        std::printf("wrote %s/Long.plist\n", qPrintable(folder));
        return 0;
    }
    QTemporaryDir dir;
    const QString dataHome = dir.filePath(QStringLiteral("data"));
    qputenv("XDG_DATA_HOME", dataHome.toUtf8());

    QApplication app(argc, argv);
    configureApplication(app);
    eventCounter();

    std::vector<Row> rows;
    for (const bool longTexts : {false, true}) {
        std::printf("%s texts\n", longTexts ? qPrintable(QStringLiteral("%1-character").arg(longLength)) : "ordinary");
        std::fflush(stdout);
        measureLedger(dir, dataHome, longTexts, rows);
    }
    std::printf("\n%d records; median of %d runs in ms\n", kRecords, kRepetitions);
    std::printf("%-32s | %10s | %10s\n", "action", "ordinary", qPrintable(QStringLiteral("%1 chars").arg(longLength)));
    std::printf("%s\n", std::string(32 + 3 + 10 + 3 + 10, '-').c_str());
    for (const Row& row : rows)
        std::printf("%-32s | %10.2f | %10.2f\n", row.action, row.ms[0], row.ms[1]);
    return 0;
}

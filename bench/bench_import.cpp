// A ledger's records brought in through the download page, set beside loading the same
// records from a ledger file.
//
// A generated ledger is written as a ledger file and as the ledger's own CSV export (all
// dates: the opening balances, then every record). Each measurement runs in a process of
// its own, so that its peak memory is its own:
//
//   load     LedgerCodec::readLedgerFile of the ledger file
//   reader   CsvImport::readFile of the CSV file alone, to tell the reader from the window
//   read     檔案 › 匯入 CSV… in the main window (offscreen) on a ledger holding the same
//            chart without records: the file is read into the download page's list
//   add      加入帳本 of all those rows, as one undo step, until the window has settled
//
// Time is wall time; memory is the growth of the peak resident set over what the process
// held just before (the peak is reset first through /proc/self/clear_refs). The goal: the
// read and the add together take at most twice the time and twice the memory of the load.
//
//   QT_QPA_PLATFORM=offscreen kelvaro_import [RECORDS]
//   kelvaro_import load FILE | reader CSV | import FOLDER CSV   (one measurement, as JSON)
//   kelvaro_import generate RECORDS FOLDER          (the files, for a profiler)
#include "ledger_generator.h"
#include "process_memory.h"
#include "window_session.h"

#include "app/Application.h"
#include "app/MainControllers.h"
#include "app/MyController.h"
#include "ledger/LedgerDocument.h"
#include "ledger/clock.h"
#include "ledger/ledger_codec.h"
#include "online/DownloadController.h"
#include "online/csv_import.h"
#include "reports/export.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kDefaultRecords = 100'000;
constexpr int kRuns = 7;
constexpr double kTimeGoal = 2.0;
constexpr double kMemoryGoal = 2.0;
const QString kLedgerName = QStringLiteral("Bench");

// --- Memory --------------------------------------------------------------------------

// The peak from here on is measured from what the process holds now.
class PeakGrowth final {
public:
    PeakGrowth()
    {
        resetPeak();  // VmHWM starts again from the current resident set
        m_before = statusKilobytes("VmRSS");
    }
    long kilobytes() const { return std::max(0L, statusKilobytes("VmHWM") - m_before); }

private:
    long m_before = 0;
};

// --- Files -----------------------------------------------------------------------------

// The ledger file, the CSV export of the same records, and a ledger folder whose last
// ledger holds the same chart without records.
void generate(int records, const QString& folder)
{
    const Ledger ledger = generateLedger(records);
    if (!LedgerCodec::writeLedgerFile(folder + QStringLiteral("/ledger.plist"), ledger)) {
        std::fprintf(stderr, "cannot write the ledger file\n");
        std::exit(1);
    }
    const QByteArray csv = Export::text({.kind = Export::Kind::Ledger,
                                         .format = Export::Format::Csv,
                                         .records = ledger.mainData,
                                         .accounts = ledger.accounts,
                                         .title = QString(),
                                         .decimals = ledger.amountFormat1 != 0,
                                         .now = ledger.mainData.last().date()});
    QFile file(folder + QStringLiteral("/records.csv"));
    if (!file.open(QIODevice::WriteOnly) || file.write(csv) != csv.size()) {
        std::fprintf(stderr, "cannot write the CSV file\n");
        std::exit(1);
    }
    Ledger chart = ledger;
    chart.mainData.clear();
    for (Account& account : chart.accounts)
        account.amount = 0.0;  // the CSV's opening rows set them
    const QString ledgers = folder + QStringLiteral("/data/Kelvaro");
    QDir().mkpath(ledgers);
    if (!LedgerCodec::writeLedgerFile(ledgers + u'/' + kLedgerName + QStringLiteral(".plist"), chart)) {
        std::fprintf(stderr, "cannot write the empty ledger\n");
        std::exit(1);
    }
}

// --- One measurement per process -----------------------------------------------------

int measureLoad(const QString& path)
{
    const PeakGrowth peak;
    QElapsedTimer timer;
    timer.start();
    const LedgerCodec::FileResult read = LedgerCodec::readLedgerFile(path);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (!read.ledger) {
        std::fprintf(stderr, "cannot read %s: %s\n", qPrintable(path), qPrintable(read.error));
        return 2;
    }
    std::printf("{\"load_s\": %.4f, \"load_kb\": %ld, \"records\": %lld}\n", seconds, peak.kilobytes(),
                static_cast<long long>(read.ledger->mainData.size()));
    return 0;
}

// The reader alone, without the window: how much of the read is the reader's.
int measureReader(const QString& path)
{
    const PeakGrowth peak;
    QElapsedTimer timer;
    timer.start();
    const CsvImport::Result read = CsvImport::readFile(path);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (!read) {
        std::fprintf(stderr, "cannot read %s: %s\n", qPrintable(path), qPrintable(read.detail));
        return 2;
    }
    std::printf("{\"reader_s\": %.4f, \"reader_kb\": %ld, \"rows\": %lld}\n", seconds, peak.kilobytes(),
                static_cast<long long>(read.rows.size()));
    return 0;
}

// The open panel answers with the CSV file; every alert takes its default button.
class ImportDialogs final : public Dialogs {
public:
    explicit ImportDialogs(QString path) : m_path(std::move(path)) {}
    int alert(QWidget*, const Alert& alert) override
    {
        alerts.append(alert.message + u' ' + alert.informativeText);
        return 0;
    }
    int chooseRow(QWidget*, const RowChoice&) override { return -1; }
    QString openFile(QWidget*, const QString&, const QString&) override { return m_path; }
    QString saveFile(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString chooseFolder(QWidget*, const QString&) override { return {}; }
    void openUrl(const QUrl&) override {}

    QStringList alerts;

private:
    QString m_path;
};

int measureImport(const QString& folder, const QString& csv)
{
    QSettings settings(folder + QStringLiteral("/prefs.ini"), QSettings::IniFormat);
    settings.setValue(QStringLiteral("LastDataBase"), kLedgerName);
    settings.sync();
    FixedClock clock(QDateTime(QDate(2026, 12, 18), QTime(12, 0)));
    ImportDialogs dialogs(csv);
    bench::MemoryCredentialStore credentials;
    auto controller = std::make_unique<MyController>(
        MyController::Services::withBuiltInLedgers(&clock, &dialogs, &credentials, &settings));
    controller->init();
    controller->awakeFromNib();
    controller->applicationWillFinishLaunching();
    controller->showMainWindow();
    bench::idle(300);
    if (!controller->mainWindow()->windowTitle().contains(kLedgerName) || !controller->document().records().isEmpty()) {
        std::fprintf(stderr, "the window did not open the empty ledger\n");
        return 2;
    }

    const long beforeRead = statusKilobytes("VmRSS");
    long readKb = 0;
    double readMs = 0;
    {
        const PeakGrowth peak;
        readMs = bench::timeAction([&] { trigger(*controller, "actionImport"); });
        readKb = peak.kilobytes();
    }
    const long afterRead = statusKilobytes("VmRSS");
    const qsizetype rows = controller->parts().download->Down().size();
    const PeakGrowth addPeak;
    const double addMs = bench::timeAction(
        [&] { controller->mainWindow()->findChild<QPushButton*>(QStringLiteral("MainDown_Add"))->click(); });
    const long addKb = addPeak.kilobytes();
    // The highest the two went over what the process held before the read.
    const long totalKb = std::max(readKb, afterRead - beforeRead + addKb);
    const qsizetype records = controller->document().records().size();
    if (dialogs.alerts.size() != 1 || rows == 0) {
        std::fprintf(stderr, "%lld rows; alerts: %s\n", static_cast<long long>(rows),
                     qPrintable(dialogs.alerts.join(QStringLiteral(" | "))));
        return 2;
    }
    std::printf("{\"read_s\": %.4f, \"read_kb\": %ld, \"add_s\": %.4f, \"add_kb\": %ld, \"total_kb\": %ld, "
                "\"rows\": %lld, \"records\": %lld}\n",
                readMs / 1e3, readKb, addMs / 1e3, addKb, totalKb, static_cast<long long>(rows),
                static_cast<long long>(records));
    std::fflush(stdout);
    controller.reset();
    return 0;
}

// --- The comparison ----------------------------------------------------------------------

QJsonObject runChild(const QStringList& arguments)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), arguments);
    // The window's warnings (an offscreen screen has no size hints) are shown only when
    // the measurement failed.
    if (!child.waitForFinished(-1) || child.exitCode() != 0) {
        std::fprintf(stderr, "%s failed:\n%s\n", qPrintable(arguments.join(u' ')),
                     child.readAllStandardError().constData());
        std::exit(1);
    }
    const QByteArray out = child.readAllStandardOutput();
    return QJsonDocument::fromJson(out.mid(out.lastIndexOf('{'))).object();
}

double medianOf(const std::vector<QJsonObject>& runs, const char* key)
{
    std::vector<double> values;
    for (const QJsonObject& run : runs)
        values.push_back(run.value(QLatin1String(key)).toDouble());
    return bench::median(values);
}

int compare(int records)
{
    QTemporaryDir dir;
    std::printf("%d records: writing the ledger file and its CSV export\n", records);
    std::fflush(stdout);
    generate(records, dir.path());
    const QString ledgerFile = dir.filePath(QStringLiteral("ledger.plist"));
    const QString csvFile = dir.filePath(QStringLiteral("records.csv"));
    std::printf("  ledger file %.1f MB, CSV %.1f MB\n", double(QFileInfo(ledgerFile).size()) / 1e6,
                double(QFileInfo(csvFile).size()) / 1e6);

    std::vector<QJsonObject> loads, readers, imports;
    for (int i = 0; i < kRuns; ++i) {
        loads.push_back(runChild({QStringLiteral("load"), ledgerFile}));
        readers.push_back(runChild({QStringLiteral("reader"), csvFile}));
        imports.push_back(runChild({QStringLiteral("import"), dir.path(), csvFile}));
    }
    const QJsonObject& last = imports.back();
    std::printf("  %lld rows in the list, %lld records added (the ledger file holds %lld)\n",
                static_cast<long long>(last.value(QStringLiteral("rows")).toInteger()),
                static_cast<long long>(last.value(QStringLiteral("records")).toInteger()),
                static_cast<long long>(loads.back().value(QStringLiteral("records")).toInteger()));

    const double loadS = medianOf(loads, "load_s");
    const double loadMb = medianOf(loads, "load_kb") / 1024;
    const double readS = medianOf(imports, "read_s");
    const double readMb = medianOf(imports, "read_kb") / 1024;
    const double addS = medianOf(imports, "add_s");
    const double addMb = medianOf(imports, "add_kb") / 1024;
    const double totalS = readS + addS;
    const double totalMb = medianOf(imports, "total_kb") / 1024;
    std::printf("\nmedian of %d runs, each in its own process; memory is the growth of the peak resident set\n\n",
                kRuns);
    std::printf("%-34s %9s %8s %9s %8s\n", "", "seconds", "× load", "MB", "× load");
    const auto row = [&](const char* name, double s, double mb) {
        std::printf("%-34s %9.3f %8.2f %9.0f %8.2f\n", name, s, s / loadS, mb, mb / loadMb);
    };
    row("load ledger file", loadS, loadMb);
    row("read CSV into the download list", readS, readMb);
    row("  of which CsvImport::readFile", medianOf(readers, "reader_s"), medianOf(readers, "reader_kb") / 1024);
    row("add all rows to the ledger", addS, addMb);
    row("read and add", totalS, totalMb);
    // Other programs running at the same time slow some runs down: the verdict goes by the
    // ratio within each run's pair of processes, which ran one right after the other.
    std::vector<double> timeRatios, memoryRatios;
    for (size_t i = 0; i < imports.size(); ++i) {
        const double load = loads[i].value(QStringLiteral("load_s")).toDouble();
        const double loadKb = loads[i].value(QStringLiteral("load_kb")).toDouble();
        timeRatios.push_back((imports[i].value(QStringLiteral("read_s")).toDouble()
                              + imports[i].value(QStringLiteral("add_s")).toDouble())
                             / load);
        memoryRatios.push_back(imports[i].value(QStringLiteral("total_kb")).toDouble() / loadKb);
    }
    const double timeRatio = bench::median(timeRatios);
    const double memoryRatio = bench::median(memoryRatios);
    std::printf("\nread and add against the load, median of the runs' ratios: %.2f× the time, %.2f× the memory\n",
                timeRatio, memoryRatio);
    std::printf("goal: within %g× the load's time: %s; within %g× its memory: %s\n", kTimeGoal,
                timeRatio <= kTimeGoal ? "ok" : "MISSED", kMemoryGoal, memoryRatio <= kMemoryGoal ? "ok" : "MISSED");
    return 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    const QString mode = args.value(1);
    if (mode == u"generate" && args.size() == 4) {
        QCoreApplication app(argc, argv);
        generate(args.at(2).toInt(), args.at(3));
        return 0;
    }
    if (mode == u"load" && args.size() == 3) {
        QCoreApplication app(argc, argv);
        return measureLoad(args.at(2));
    }
    if (mode == u"reader" && args.size() == 3) {
        QCoreApplication app(argc, argv);
        return measureReader(args.at(2));
    }
    if (mode == u"import" && args.size() == 4) {
        // The ledger folder follows XDG_DATA_HOME, which must be set before anything reads it.
        qputenv("XDG_DATA_HOME", (args.at(2) + QStringLiteral("/data")).toUtf8());
        QApplication app(argc, argv);
        configureApplication(app);
        bench::eventCounter();
        return measureImport(args.at(2), args.at(3));
    }
    if (args.size() <= 2) {
        QCoreApplication app(argc, argv);
        return compare(args.size() == 2 ? args.at(1).toInt() : kDefaultRecords);
    }
    std::fputs(
        "usage: kelvaro_import [RECORDS] | load FILE | reader CSV | import FOLDER CSV | generate RECORDS FOLDER\n",
        stderr);
    return 64;
}

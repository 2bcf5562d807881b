// How long a save takes in the program's own way, and what it costs the rest of it: the
// document writes a snapshot on its worker thread (LedgerDocument::saveInBackground) into
// a ledger folder, backups and all, and is timed from the call until saveFinished. A 1 ms
// timer runs on the calling thread meanwhile; its longest gap is how long a window would
// have frozen. The memory a save adds is the peak during the save (VmHWM, started over
// just before it) above what the process held when it began, the most of any save.
//
//   kelvaro_save [RECORDS...] [--encrypted] [--repeat N]     (100000 1000000 by default)
#include "ledger_generator.h"
#include "process_memory.h"

#include "ledger/LedgerDocument.h"
#include "ledger/LedgerKey.h"
#include "ledger/ledger_codec.h"
#include "ledger/ledger_folder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

template <typename T>
T median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? T() : values[values.size() / 2];
}

struct Save {
    double ms = 0;
    double stallMs = 0;  // the longest the calling thread's event loop went unserved
    long addedKb = -1;
};

Save timeSave(LedgerDocument& document)
{
    Save result;
    const bool peakReset = resetPeak();
    const long before = statusKilobytes("VmRSS");
    QEventLoop loop;
    QElapsedTimer clock;
    qint64 lastTick = 0;
    qint64 longestGap = 0;
    QTimer ticks;
    ticks.setInterval(1);
    QObject::connect(&ticks, &QTimer::timeout, &loop, [&] {
        const qint64 now = clock.nsecsElapsed();
        longestGap = std::max(longestGap, now - lastTick);
        lastTick = now;
    });
    bool saved = false;
    const QMetaObject::Connection finished = QObject::connect(
        &document, &LedgerDocument::saveFinished, &loop, [&](bool ok, const SaveError& error) {
            saved = ok;
            if (!ok)
                std::fprintf(stderr, "save failed: %s\n", qPrintable(error.detail));
            loop.quit();
        });
    clock.start();
    ticks.start();
    document.saveInBackground();
    const qint64 called = clock.nsecsElapsed();
    longestGap = std::max(longestGap, called);
    lastTick = called;
    loop.exec();
    const qint64 end = clock.nsecsElapsed();
    longestGap = std::max(longestGap, end - lastTick);
    QObject::disconnect(finished);
    result.ms = end / 1e6;
    result.stallMs = longestGap / 1e6;
    if (peakReset && before >= 0)
        result.addedKb = statusKilobytes("VmHWM") - before;
    if (!saved)
        result.ms = -1;
    return result;
}

int run(int records, bool encrypted, int repetitions)
{
    QTemporaryDir dir;
    LedgerFolder folder(dir.path());
    const QString name = QStringLiteral("Bench");
    if (encrypted)
        folder.setKey(LedgerKey::derive(QStringLiteral("bench password"), LedgerKey::newParams()));
    {
        const Ledger generated = generateLedger(records);
        if (!LedgerCodec::writeLedgerFile(*folder.ledgerFile(name), generated)) {
            std::fprintf(stderr, "cannot write the ledger\n");
            return 1;
        }
    }
    LedgerDocument document;
    document.setFolder(&folder);
    document.load(name, std::nullopt);
    if (encrypted) {
        SaveError error;
        if (!document.setEncrypted(true, &error)) {
            std::fprintf(stderr, "cannot encrypt: %s\n", qPrintable(error.detail));
            return 1;
        }
    }
    const long idle = statusKilobytes("VmRSS");
    std::vector<double> ms, stalls;
    std::vector<long> added;
    for (int i = 0; i < repetitions; ++i) {
        document.setNote(QStringLiteral("save %1").arg(i));  // each save has a change to write
        const Save save = timeSave(document);
        if (save.ms < 0)
            return 1;
        ms.push_back(save.ms);
        stalls.push_back(save.stallMs);
        added.push_back(save.addedKb);
    }
    const long addedKb = *std::max_element(added.begin(), added.end());
    std::printf("%9d records%s: save until saveFinished %8.1f ms (median of %d), longest freeze %5.1f ms, "
                "idle %ld kB, a save adds at most %ld kB (%.1f %%)\n",
                records, encrypted ? " encrypted" : "", median(ms), repetitions, median(stalls), idle, addedKb,
                idle > 0 ? 100.0 * double(addedKb) / double(idle) : 0.0);
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    const bool encrypted = args.removeAll(QStringLiteral("--encrypted")) > 0;
    int repetitions = 7;
    if (const qsizetype at = args.indexOf(QStringLiteral("--repeat")); at >= 0 && at + 1 < args.size()) {
        repetitions = std::max(1, args.at(at + 1).toInt());
        args.remove(at, 2);
    }
    std::vector<int> sizes;
    for (const QString& arg : args)
        sizes.push_back(arg.toInt());
    if (sizes.empty())
        sizes = {100'000, 1'000'000};
    for (const int records : sizes) {
        if (records <= 0 || run(records, encrypted, repetitions) != 0)
            return 1;
    }
    return 0;
}

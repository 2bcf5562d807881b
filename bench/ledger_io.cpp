// One load or save in a process of its own, so that time and peak memory can be set
// beside Python's plistlib on the same file (see plistlib_compare.py).
//
//   kelvaro_ledger_io generate N FILE
//   kelvaro_ledger_io journal N FILE     (the same book as a plain-text journal)
//   kelvaro_ledger_io xhb N FILE         (the same book as a HomeBank wallet)
//   kelvaro_ledger_io load FILE
//   kelvaro_ledger_io save FILE OUT      (loads FILE first; times the save only)
#include "homebank_book.h"
#include "ledger_generator.h"
#include "process_memory.h"

#include "ledger/ledger_codec.h"
#include "ledger/plist.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <sys/resource.h>

#include <cstdio>

namespace {

long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

Ledger load(const QString& path)
{
    LedgerCodec::FileResult read = LedgerCodec::readLedgerFile(path);
    if (!read.ledger) {
        std::fprintf(stderr, "cannot read %s: %s\n", qPrintable(path), qPrintable(read.error));
        std::exit(2);
    }
    return std::move(*read.ledger);
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const QString mode = args.value(1);
    QElapsedTimer timer;
    if (mode == u"journal" && args.size() == 4) {
        QFile file(args.at(3));
        return file.open(QIODevice::WriteOnly) && file.write(journalText(generateLedger(args.at(2).toInt()))) > 0 ? 0
                                                                                                                  : 1;
    }
    if (mode == u"xhb" && args.size() == 4) {
        QFile file(args.at(3));
        return file.open(QIODevice::WriteOnly) && file.write(homebankBook(generateLedger(args.at(2).toInt()))) > 0 ? 0
                                                                                                                   : 1;
    }
    if (mode == u"generate" && args.size() == 4) {
        return Plist::writeFile(args.at(3), LedgerCodec::toVariant(generateLedger(args.at(2).toInt()))) ? 0 : 1;
    }
    if (mode == u"load" && args.size() == 3) {
        timer.start();
        const Ledger ledger = load(args.at(2));
        const double seconds = timer.nsecsElapsed() / 1e9;
        std::printf("{\"seconds\": %.4f, \"peak_kb\": %ld, \"records\": %lld}\n", seconds, peakKilobytes(),
                    static_cast<long long>(ledger.mainData.size()));
        return 0;
    }
    if (mode == u"save" && args.size() == 4) {
        const Ledger ledger = load(args.at(2));
        // What the save adds: its own peak above what the loaded ledger holds.
        const bool peakReset = resetPeak();
        const long before = statusKilobytes("VmRSS");
        timer.start();
        const bool written = LedgerCodec::writeLedgerFile(args.at(3), ledger);
        const double seconds = timer.nsecsElapsed() / 1e9;
        const long added = peakReset && before >= 0 ? statusKilobytes("VmHWM") - before : -1;
        std::printf("{\"seconds\": %.4f, \"peak_kb\": %ld, \"idle_kb\": %ld, \"save_adds_kb\": %ld, "
                    "\"records\": %lld}\n",
                    seconds, peakKilobytes(), before, added, static_cast<long long>(ledger.mainData.size()));
        return written ? 0 : 1;
    }
    std::fputs("usage: kelvaro_ledger_io generate N FILE | journal N FILE | xhb N FILE | load FILE | save FILE OUT\n",
               stderr);
    return 64;
}

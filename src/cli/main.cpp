// kelvaro-cli: prints what a ledger file holds, as JSON.
#include "ledger/ledger_codec.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

int usage()
{
    std::fputs("usage: kelvaro-cli info LEDGER.plist\n", stderr);
    return 64;
}

int info(const QString& path)
{
    const LedgerCodec::FileResult read = LedgerCodec::readLedgerFile(path);
    if (!read.ledger) {
        std::fprintf(stderr, "kelvaro-cli: cannot read %s: %s\n", qPrintable(path), qPrintable(read.error));
        return 2;
    }
    const Ledger& ledger = *read.ledger;
    std::printf("{\"records\": %lld, \"accounts\": %lld, \"scopes\": %lld}\n",
                static_cast<long long>(ledger.mainData.size()), static_cast<long long>(ledger.accounts.size()),
                static_cast<long long>(ledger.dateScope.size()));
    return 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 3 && args.at(1) == u"info")
        return info(args.at(2));
    return usage();
}

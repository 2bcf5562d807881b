// kelvaro-cli: prints what a ledger file holds, as JSON.
#include "ledger/ledger_codec.h"
#include "ledger/plist.h"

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
    const Plist::ReadResult read = Plist::readFile(path);
    if (!read || read.value->typeId() != QMetaType::QVariantMap) {
        const QString reason = read ? QStringLiteral("the file does not hold a ledger") : read.error;
        std::fprintf(stderr, "kelvaro-cli: cannot read %s: %s\n", qPrintable(path), qPrintable(reason));
        return 2;
    }
    const Ledger ledger = LedgerCodec::ledgerFromVariant(*read.value);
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

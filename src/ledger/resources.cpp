/*
 * Reads two ledgers embedded as Qt resources, one decoded into a Ledger, the other returned as raw
 * bytes. Both functions give nullopt when their resource cannot be read.
 */
#include "resources.h"

#include "ledger_codec.h"
#include "plist.h"

#include <QFile>

namespace LedgerResources {

std::optional<Ledger> defaultLedger()
{
    const Plist::ReadResult read = Plist::readFile(QStringLiteral(":/ledgers/Default.plist"));
    if (!read || read.value->typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return LedgerCodec::ledgerFromVariant(*read.value);
}

std::optional<QByteArray> sampleLedgerFile()
{
    QFile file(QStringLiteral(":/ledgers/Sample.plist"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

}  // namespace LedgerResources

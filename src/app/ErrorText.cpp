/*
 * Turns the error values of the ledger reader, the CSV import and the save into the Chinese
 * sentence shown to the user. Each overload is a switch that gives an empty text for no error and
 * a general sentence for a value it has no case for. Property list errors are first mapped to
 * ledger errors, so both share one set of sentences.
 */
#include "ErrorText.h"

#include "online/csv_import.h"

namespace ErrorText {
namespace {

// "（第 N 行）" when the line is known, else nothing.
QString at(int line)
{
    // Lines count from 1, so 0 or less stands for an unknown line: at(12) gives （第 12 行）, at(0) an
    // empty text that leaves the sentence around it whole.
    return line > 0 ? QStringLiteral("（第 %1 行）").arg(line) : QString();
}

}  // namespace

QString describe(Plist::ReadError error, int line)
{
    // The line is passed on unchanged; only the kind of error is translated.
    return describe(ledgerError(error), line);
}

QString describe(LedgerError error, int line)
{
    // There is no default, so a compiler that checks enum switches can point out a new error that
    // has no sentence yet. The line is named only where a place in the text means something;
    // CannotOpen and Empty leave it out even when one is given.
    switch (error) {
    case LedgerError::None:
        return {};
    case LedgerError::CannotOpen:
        return QStringLiteral("檔案無法開啟。");
    case LedgerError::NotUtf8:
        return QStringLiteral("檔案使用不支援的文字編碼%1。").arg(at(line));
    case LedgerError::Empty:
        return QStringLiteral("檔案沒有任何內容。");
    case LedgerError::Malformed:
        return QStringLiteral("檔案內容不完整或已損毀%1。").arg(at(line));
    case LedgerError::NotAPropertyList:
        return QStringLiteral("檔案的內容格式無法辨識%1。").arg(at(line));
    case LedgerError::BadValue:
        return QStringLiteral("檔案中有格式不正確的資料%1。").arg(at(line));
    case LedgerError::Forbidden:
        return QStringLiteral("檔案含有不允許的文件類型宣告%1。").arg(at(line));
    case LedgerError::TooDeep:
        return QStringLiteral("檔案的巢狀層次過深%1。").arg(at(line));
    case LedgerError::NotALedger:
        return QStringLiteral("檔案不是帳本格式。");
    case LedgerError::NotAnInvoiceList:
        return QStringLiteral("檔案不是發票清單格式。");
    }
    return QStringLiteral("檔案無法讀取。");
}

QString describe(CsvImport::Error error, int line)
{
    using CsvImport::Error;
    switch (error) {
    case Error::None:
        return {};
    case Error::CannotOpen:
        return QStringLiteral("檔案無法開啟。");
    case Error::TooLarge:
        return QStringLiteral("檔案太大，不是可以匯入的 CSV 檔案。");
    case Error::NotUtf8:
        return QStringLiteral("檔案不是 UTF-8 編碼的文字%1，請先以 UTF-8 另存。").arg(at(line));
    case Error::NulByte:
        return QStringLiteral("檔案含有二進位資料%1，不是 CSV 文字檔。").arg(at(line));
    case Error::LineTooLong:
        return QStringLiteral("檔案中有一行過長%1，不是可以匯入的 CSV 檔案。").arg(at(line));
    }
    return QStringLiteral("檔案無法讀取。");
}

QString describe(const SaveError& error)
{
    // Only the kind chooses the sentence. NameOutsideFolder, NameTooLong and ChangedOnDisk each
    // get their own, since the user has to do something different about each.
    switch (error.kind) {
    case SaveError::Kind::None:
        return {};
    case SaveError::Kind::NameOutsideFolder:
        return QStringLiteral("帳本名稱指向帳本資料夾以外的位置。");
    case SaveError::Kind::NameTooLong:
        return QStringLiteral("帳本名稱太長，檔案系統無法以它作為檔名，請改用較短的名稱。");
    case SaveError::Kind::ChangedOnDisk:
        return QStringLiteral("帳本檔案在開啟之後已被其他程式變更。");
    case SaveError::Kind::CannotWrite:
        return QStringLiteral("檔案無法寫入，請確認資料夾可以寫入，且磁碟還有空間。");
    }
    return QStringLiteral("檔案無法儲存。");
}

}  // namespace ErrorText

/*
 * Turns the error codes of the ledger, import, naming, saving and amount code into the sentences
 * shown to the user. Property-list errors are first converted to ledger errors and share their
 * sentences; the other overloads switch over an enum, and a return after the switch answers for a
 * value that matches no case. Sentences that can point to a place hold a %1, which at() fills with
 * the line or with nothing, so one template serves both. No state is kept, so the calls need no
 * order.
 */
#include "ErrorText.h"

#include "ledger/ledger_list.h"
#include "online/bank_csv.h"
#include "online/bank_file.h"
#include "online/csv_import.h"

namespace ErrorText {
namespace {

// "（第 N 行）" when the line is known, else nothing.
QString at(int line)
{
    // The callers' default of 0, like a negative number, gives an empty string, and the %1 then
    // vanishes from the sentence. at(12) gives "（第 12 行）"; the full-width brackets need no spaces
    // around them.
    return line > 0 ? QStringLiteral("（第 %1 行）").arg(line) : QString();
}

}  // namespace

QString describe(Plist::ReadError error, int line)
{
    // The converted value is a LedgerError, so this resolves to the overload below and not to
    // itself. The line passes through unchanged.
    return describe(ledgerError(error), line);
}

QString describe(LedgerError error, int line)
{
    // Without a default label a compiler can warn when a new enumerator has no case here. The
    // return after the switch is still needed, because an enum variable can hold a value that no
    // case names.
    switch (error) {
    case LedgerError::None:
        return {};
    case LedgerError::CannotOpen:
        return QStringLiteral("檔案無法開啟。");
    case LedgerError::NotAFile:
        return QStringLiteral("這不是一般的檔案（而是具名管道、通訊端或裝置），不會開啟它。");
    case LedgerError::TooLarge:
        // The limit is spelled out in the sentence, so a change of the limit has to be repeated
        // here.
        return QStringLiteral("檔案超過十億位元組（帳本檔案的上限），不會讀取它。");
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
    case LedgerError::NeedsPassword:
        // This is for a run with no lock password at all; WrongPassword below is for one that is
        // set but does not fit the file.
        return QStringLiteral("檔案已加密，只有加密時的鎖定密碼能開啟它，而這次執行沒有設定鎖定密碼。");
    case LedgerError::WrongPassword:
        return QStringLiteral("檔案是用另一個鎖定密碼加密的，目前的密碼無法開啟它。");
    case LedgerError::Damaged:
        return QStringLiteral("加密的檔案不完整或被更改過，無法解密。");
    }
    return QStringLiteral("檔案無法讀取。");
}

QString describe(CsvImport::Error error, int line)
{
    using CsvImport::Error;
    // Within this function Error means CsvImport::Error. The bank overloads have the same kind of
    // local name for their own enums, so equal case labels there belong to different types.
    switch (error) {
    case Error::None:
        return {};
    case Error::CannotOpen:
        return QStringLiteral("檔案無法開啟。");
    case Error::TooLarge:
        return QStringLiteral("檔案太大，無法當作記錄匯入。");
    case Error::NotUtf8:
        return QStringLiteral("檔案使用不支援的文字編碼%1，請先在原來的程式中另存為萬國碼文字。").arg(at(line));
    case Error::NulByte:
        return QStringLiteral("檔案含有二進位資料%1，不是文字檔。").arg(at(line));
    case Error::LineTooLong:
        return QStringLiteral("檔案中有一行過長%1，無法當作記錄匯入。").arg(at(line));
    }
    return QStringLiteral("檔案無法讀取。");
}

QString describe(BankFile::Error error, int line)
{
    using BankFile::Error;
    switch (error) {
    case Error::None:
        return {};
    case Error::CannotOpen:
        return QStringLiteral("檔案無法開啟。");
    case Error::TooLarge:
        return QStringLiteral("檔案太大，不像是一份對帳單。");
    case Error::NotQif:
        return QStringLiteral("檔案的格式無法辨認%1：第一筆交易之前應有標明帳戶種類的一行。").arg(at(line));
    case Error::NotOfx:
        return QStringLiteral("檔案不是銀行或信用卡的電子對帳單%1。").arg(at(line));
    case Error::BadDate:
        return QStringLiteral("有一筆交易的日期無法讀取%1。").arg(at(line));
    case Error::BadAmount:
        return QStringLiteral("有一筆交易的金額無法讀取%1。").arg(at(line));
    case Error::Incomplete:
        return QStringLiteral("檔案不完整%1，可能沒有下載完，請重新下載。").arg(at(line));
    case Error::Malformed:
        return QStringLiteral("對帳單的結構無法解讀%1，有交易不在任何帳戶的對帳單之中。").arg(at(line));
    case Error::Refused:
        // No line is named, since the fault lies in what the bank answered and not at a place in
        // the file that could be mended.
        return QStringLiteral("對帳單中銀行回報了錯誤，沒有交易可以匯入。");
    }
    return QStringLiteral("檔案無法讀取。");
}

QString describe(BankCsv::Error error, int line)
{
    using BankCsv::Error;
    switch (error) {
    case Error::None:
        return {};
    case Error::TooLarge:
        return QStringLiteral("檔案太大，無法當作記錄匯入。");
    case Error::NulByte:
        return QStringLiteral("檔案含有二進位資料%1，不是文字檔。").arg(at(line));
    case Error::LineTooLong:
        return QStringLiteral("檔案中有一行過長%1，無法當作記錄匯入。").arg(at(line));
    // The advice differs from the CsvImport sentence: a bank's file is read in an encoding the
    // user chose, so choosing another one can help without saving the file again.
    case Error::NotUtf8:
        return QStringLiteral("檔案不是 UTF-8 文字%1，請換一種文字編碼。").arg(at(line));
    case Error::NotBig5:
        return QStringLiteral("檔案不是 Big5 文字%1，請換一種文字編碼。").arg(at(line));
    }
    return QStringLiteral("檔案無法讀取。");
}

QString describe(const LedgerList::Outcome& outcome)
{
    using Problem = LedgerFolder::NameProblem;
    using Refusal = LedgerList::Outcome::Refusal;
    // Of the refusals listed here only BadName leaves the switch. outcome.problem therefore
    // matters only for a bad name and is ignored for the others.
    switch (outcome.refusal) {
    case Refusal::None:
        return {};
    case Refusal::Listed:
        return QStringLiteral("清單中已經有這個名稱的帳本；只差在大小寫或字元組合方式的名稱，也算同名。");
    case Refusal::FileExists:
        return QStringLiteral("帳本資料夾中已經有同名的檔案（只差在大小寫也算），不會覆蓋它。");
    case Refusal::FileError:
        return QStringLiteral("帳本檔案無法拷貝或改名，請確認資料夾可以寫入，且磁碟還有空間。");
    case Refusal::BadName:
        break;
    }
    switch (outcome.problem) {
    case Problem::None:
    case Problem::Empty:
        return QStringLiteral("帳本名稱不能是空白的。");
    case Problem::Reserved:
        return QStringLiteral("「DataBase」和「PayNum」是帳本資料夾自用的檔名，不能作為帳本名稱。");
    case Problem::OutsideFolder:
        return QStringLiteral("帳本名稱指向帳本資料夾以外的位置。");
    case Problem::DotPart:
        // On a file system "a/./b" and "a//b" lead to the same place as "a/b", so allowing such
        // parts would give one ledger several names.
        return QStringLiteral("帳本名稱不能含有「.」、「..」或空白的路徑部分，那是另一個名稱的別種寫法。");
    case Problem::TooLong:
        return QStringLiteral("帳本名稱太長，檔案系統無法以它作為檔名，請改用較短的名稱。");
    case Problem::Separator:
        return QStringLiteral("帳本名稱不能含有「/」或「\\」。");
    case Problem::LeadingDot:
        return QStringLiteral("帳本名稱不能以「.」開頭，這樣的檔案會被隱藏。");
    case Problem::ControlCharacter:
        return QStringLiteral("帳本名稱不能含有換行、定位字元等控制字元。");
    }
    return QStringLiteral("帳本名稱不正確。");
}

QString describe(const SaveError& error)
{
    switch (error.kind) {
    case SaveError::Kind::None:
        return {};
    // This sentence and the next are the same, word for word, as those for OutsideFolder and
    // TooLong above; change them together.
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

QString describe(ReadAmount::Error error)
{
    using Error = ReadAmount::Error;
    switch (error) {
    case Error::None:
    case Error::Empty:
        // An empty field gets no sentence, just like a good amount, so a caller that must tell the
        // two apart has to look at the code and not at the text.
        return {};
    case Error::Unreadable:
        return QStringLiteral("請輸入數字或算式，例如 120、1,280.50 或 100+50。");
    case Error::DivisionByZero:
        return QStringLiteral("算式中有除以 0 的地方。");
    case Error::TooLarge:
        return QStringLiteral("算出的數目太大，無法當作金額。");
    }
    return {};
}

}  // namespace ErrorText

/*
 * Turns the entry form's fields into a Record and works out the texts and sizes shown around it. A
 * change also goes through newRecordFromForm and then takes some values back from the old record,
 * so a field filled there reaches both paths. Kinds and selection totals rest on typeIndex, whose
 * 0 to 3 stand for asset, liability, income and expense. Nothing is kept between calls.
 */
#include "entry_form.h"

#include <cmath>

#include "accounts/balances.h"
#include "records/amount_expression.h"

double formAmount(const QString& text, const AmountFormat& format)
{
    const ReadAmount read = readAmount(text, format);
    // An empty field, unreadable text and a division by zero all end as 0 here; only readAmount
    // tells them from a typed 0.
    return read.ok() ? read.value : 0.0;
}

RecordKind recordKind(const QString& account1, const QString& account2)
{
    constexpr int A = 0, L = 1, I = 2, E = 3;
    const int second = typeIndex(account2);
    // Past this test the second account is an asset or a liability, so the cases below need to
    // compare it with just one of them.
    if (account1.isEmpty() || account1 == account2 || (second != A && second != L))
        return RecordKind::None;
    switch (typeIndex(account1)) {
    case E:
        return RecordKind::Expense;
    case I:
        return RecordKind::Income;
    case A:
        return second == L ? RecordKind::Borrowing : RecordKind::Transfer;
    case L:
        return second == A ? RecordKind::Repayment : RecordKind::Transfer;
    default:
        return RecordKind::None;
    }
}

QString recordKindText(RecordKind kind)
{
    switch (kind) {
    case RecordKind::Expense:
        return QStringLiteral("支出");
    case RecordKind::Income:
        return QStringLiteral("收入");
    case RecordKind::Transfer:
        return QStringLiteral("轉帳");
    case RecordKind::Borrowing:
        return QStringLiteral("借款");
    case RecordKind::Repayment:
        return QStringLiteral("還款");
    case RecordKind::None:
        break;
    }
    return {};
}

Record newRecordFromForm(const EntryForm& form)
{
    Record record;
    record.done = Flag::boolean(false);
    record.setDate(form.date);
    record.account1 = form.account1;
    record.account2 = form.account2;
    record.amount = formAmount(form.amountText, form.amountFormat);
    record.note1 = form.note1;
    record.note2 = form.note2;
    record.color = 0;
    record.photo = form.photoJpeg;
    if (!form.payNum.isEmpty())
        record.payNum = form.payNum;
    return record;
}

Record changedRecordFromForm(const EntryForm& form, const Record& old)
{
    Record record = newRecordFromForm(form);
    record.done = old.done;
    record.color = old.color;
    if (!form.photoChanged)
        record.photo = old.photo;
    return record;
}

SelectionSummary summarizeSelection(const QList<Record>& records, const QList<int>& indices, const QString& chosen,
                                    const AmountFormat& format)
{
    SelectionSummary summary;
    double income = 0, expense = 0, in = 0, out = 0;
    for (const int idx : indices) {
        // Positions outside the records are dropped, and the count shown is of those kept; a
        // position given twice counts twice.
        if (idx < 0 || idx >= records.size())
            continue;
        summary.indices.append(idx);
        const Record& r = records.at(idx);
        // One NaN or infinity would otherwise spoil the whole sum.
        const double amount = std::isfinite(r.amount) ? r.amount : 0;  // no number counts as 0
        switch (typeIndex(r.account1)) {
        case 0:
        case 1:
            // The side decides: 500 with the chosen account first adds 500 to `in`, with it second
            // 500 to `out`. Income and expense below add up whatever account is chosen.
            if (r.account1 == chosen)
                in += amount;
            if (r.account2 == chosen)
                out += amount;
            break;
        case 2:
            income += amount;
            break;
        case 3:
            expense += amount;
            break;
        default:
            break;
        }
        if (r.lock.isOn())
            summary.lockedCount += 1;
    }
    const QString count = AmountFormat::integerText(summary.indices.size());
    switch (typeIndex(chosen)) {
    case 2:
        summary.text = QStringLiteral("已選擇 %1 筆記錄，收入總計 %2").arg(count, format.text(income));
        break;
    case 3:
        summary.text = QStringLiteral("已選擇 %1 筆記錄，支出總計 %2").arg(count, format.text(expense));
        break;
    default:
        summary.text = QStringLiteral("已選擇 %1 筆記錄，收入 %2，支出 %3，結餘 %4，轉入 %5，轉出 %6")
                           .arg(count, format.text(income), format.text(expense), format.text(income - expense),
                                format.text(in), format.text(out));
    }
    return summary;
}

QSizeF attachedDisplaySize(QSizeF size, bool shrink, double limit)
{
    // With a limit of 300, 600 by 400 becomes 300 by 200. Height is not tested, so a tall, narrow
    // picture keeps its size.
    if (shrink && size.width() > limit)
        return QSizeF(limit, size.height() * limit / size.width());
    return size;
}

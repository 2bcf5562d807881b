/*
 * Works out an edit of several records without changing them. planMultEdit walks the selection,
 * counts the records it has to leave out, and pairs the index of each other one with the copy
 * editedRecord makes; applying the plan is up to the caller.
 */
#include "mult_edit.h"

Record editedRecord(const Record& record, const MultEditFields& fields)
{
    Record edited = record;
    if (fields.date)
        edited.setDate(*fields.date);
    if (fields.account1)
        edited.account1 = *fields.account1;
    if (fields.account2)
        edited.account2 = *fields.account2;
    if (fields.amount)
        edited.amount = *fields.amount;
    if (fields.note1)
        edited.note1 = *fields.note1;
    if (fields.note2)
        edited.note2 = *fields.note2;
    if (fields.payNum) {
        // An empty number removes the one the record has, while an absent field keeps it.
        if (fields.payNum->isEmpty())
            edited.payNum.reset();
        else
            edited.payNum = *fields.payNum;
    }
    return edited;
}

MultEditPlan planMultEdit(const QList<Record>& records, const QList<int>& selection, const MultEditFields& fields)
{
    MultEditPlan plan;
    plan.changed.reserve(selection.size());
    for (const int index : selection) {
        // Positions outside the ledger are dropped without being counted.
        if (index < 0 || index >= records.size())
            continue;
        const Record& record = records.at(index);
        if (record.lock.isOn()) {
            ++plan.locked;
            continue;
        }
        // The entry form refuses a record that pays from an account into itself; so does
        // this edit, record by record.
        const QString& account1 = fields.account1 ? *fields.account1 : record.account1;
        const QString& account2 = fields.account2 ? *fields.account2 : record.account2;
        // Checked only when the edit sets an account, so a record whose accounts are already equal
        // can still get a new amount or date.
        if ((fields.account1 || fields.account2) && account1 == account2) {
            ++plan.sameAccounts;
            continue;
        }
        plan.changed.append({index, editedRecord(record, fields)});
    }
    return plan;
}

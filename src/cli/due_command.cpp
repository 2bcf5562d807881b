/*
 * Works out which occurrences of a ledger's schedules have come due by a given day and prints them
 * as one compact JSON object. The report comes from a first, read-only pass; adding records is a
 * second pass, over a document that openForWriting reads again under a claim on the folder. The
 * JSON is printed last, so a failed read or write leaves standard output empty.
 */
#include "due_command.h"

#include "cli/cli.h"

#include "ledger/LedgerDocument.h"
#include "ledger/ledger_codec.h"
#include "ledger/ledger_folder.h"
#include "records/recurring.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace {

QJsonObject occurrenceJson(const Schedule& schedule, const Occurrence& occurrence)
{
    // The date is turned to local time before its day is taken, since an instant near midnight can
    // fall on another day in UTC.
    return {{QStringLiteral("schedule"), schedule.id},
            {QStringLiteral("index"), occurrence.index},
            {QStringLiteral("date"), occurrence.date.toLocalTime().date().toString(Qt::ISODate)},
            {QStringLiteral("account1"), schedule.account1},
            {QStringLiteral("account2"), schedule.account2},
            {QStringLiteral("amount"), schedule.amount},
            {QStringLiteral("note1"), schedule.note1},
            {QStringLiteral("note2"), schedule.note2},
            {QStringLiteral("autoAdd"), schedule.autoAdd}};
}

int runDue(const CliCall& call)
{
    const QString& file = call.ledgerFile;
    QDate today = QDate::currentDate();
    if (call.parser.optionNames().contains(QStringLiteral("today"))) {
        today = QDate::fromString(call.parser.value(QStringLiteral("today")), Qt::ISODate);
        if (!today.isValid())
            return cliUsageError(QStringLiteral("--today needs a date written YYYY-MM-DD"));
    }
    const bool write = call.parser.optionNames().contains(QStringLiteral("write"));
    // The day as one number whose order is the order of dates: 5 March 2026 gives 2026 * 10000 + 3
    // * 100 + 5 = 20260305.
    const int day = today.year() * 10000 + today.month() * 100 + today.day();

    const LedgerCodec::FileResult read = LedgerCodec::readLedgerFile(file, call.key.get());
    if (!read.ledger)
        return cliFail(QStringLiteral("cannot read %1: %2").arg(file, read.error));
    // A ledger that holds no schedules at all gives an empty list, so both arrays stay empty and
    // the command still succeeds.
    const QList<Schedule> schedules = read.ledger->schedules.value_or(QList<Schedule>());
    QJsonArray due;
    QJsonArray blocked;
    // The day plays no part here: a blocked schedule is listed even when nothing of it is due yet.
    for (const Schedule& schedule : schedules) {
        const ScheduleProblem problem = scheduleProblem(schedule, read.ledger->accounts);
        if (problem != ScheduleProblem::None) {
            blocked.append(QJsonObject{{QStringLiteral("schedule"), schedule.id},
                                       {QStringLiteral("problem"), problemText(problem)}});
        }
    }
    // occurrence.schedule is a position in the list given to dueAcross, so it has to be looked up
    // in that same list.
    for (const DueOccurrence& occurrence : dueAcross(schedules, read.ledger->accounts, day))
        due.append(occurrenceJson(schedules.at(occurrence.schedule), occurrence.occurrence));

    int added = 0;
    if (write) {
        QString problem;
        // What is due is worked out again from this document, because the file may have changed
        // since the first read.
        std::optional<WritableLedger> writable = openForWriting(file, call.key, &problem);
        if (!writable)
            return cliFail(problem);
        LedgerDocument& document = *writable->document;
        QList<Record> records;
        QList<ScheduleProgress> progress;
        // Progress is marked on this copy; the positions from dueAcross fit it because it has the
        // order of document.schedules().
        QList<Schedule> after = document.schedules();
        for (const DueOccurrence& occurrence : dueAcross(document.schedules(), document.accounts(), day)) {
            Schedule& schedule = after[occurrence.schedule];
            // Such an occurrence is not marked as handled either, so it stays due.
            if (!schedule.autoAdd)
                continue;
            records.append(occurrenceRecord(schedule, occurrence.occurrence));
            markHandled(schedule, occurrence.occurrence.index);
        }
        for (const Schedule& schedule : after)
            progress.append(progressOf(schedule));
        // With nothing to add, the file is not saved.
        if (!records.isEmpty()) {
            // Records and progress belong in one save: with the records alone on disk, the next
            // run would find the same occurrences due and add them twice.
            document.addRecords(records);
            document.setScheduleProgress(progress);
            SaveError error;
            if (!document.save(&error))
                return cliFail(QStringLiteral("cannot write %1: %2").arg(file, error.detail));
            added = int(records.size());
        }
    }
    const QJsonObject result{{QStringLiteral("today"), today.toString(Qt::ISODate)},
                             {QStringLiteral("due"), due},
                             {QStringLiteral("blocked"), blocked},
                             {QStringLiteral("added"), added}};
    std::fputs(QJsonDocument(result).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fputs("\n", stdout);
    return 0;
}

}  // namespace

CliCommand dueCommand()
{
    return CliCommand{
        QStringLiteral("due"),
        QStringLiteral("LEDGER"),
        QStringLiteral("定期記錄：到期而尚未加入或略過的記錄"),
        QStringLiteral("印出到當天為止到期的記錄（due），以及因科目已刪除或隱藏而無法加入的定期記錄\n"
                       "（blocked）；加上 --write 時加入設為自動加入的記錄並儲存帳本。"),
        QList<QCommandLineOption>{valued(QStringLiteral("today"), QStringLiteral("YYYY-MM-DD"),
                                         QStringLiteral("當作今天的日期（預設為今天）")),
                                  QCommandLineOption(QStringLiteral("write"),
                                                     QStringLiteral("加入自動加入的記錄並儲存帳本（預設只印出結果）"))},
        1,
        1,
        false,
        runDue};
}

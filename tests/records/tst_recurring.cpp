/*
 * Checks how a recurring schedule turns into dated occurrences, which of them are due on a given
 * day, and how they become records. Occurrences are numbered from 0, and markHandled() moves the
 * schedule's state on, so the order of its calls matters to what is due next. The later tests take
 * schedules through the ledger file, the ledger comparison and an account rename in
 * LedgerDocument. Days are passed as yyyymmdd numbers, and times are local to the process.
 */
#include "ledger/LedgerDocument.h"
#include "ledger/ledger_codec.h"
#include "ledger/ledger_difference.h"
#include "records/recurring.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <ctime>

using namespace Qt::StringLiterals;

namespace {

// Uses the time zone of the process, so the daylight saving test has to call it after switching
// the zone.
QDateTime local(int y, int m, int d, int h = 0, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

// Gives numbers such as 20240110 for 10 January 2024. They sort like dates, but their differences
// are not counts of days.
int day(int y, int m, int d)
{
    return y * 10000 + m * 100 + d;
}

Schedule makeSchedule(const QDateTime& start, RhythmUnit unit, int every = 1)
{
    Schedule schedule;
    schedule.id = u"s1"_s;
    schedule.account1 = u"E-房租"_s;
    schedule.account2 = u"A-銀行"_s;
    schedule.amount = 18000;
    schedule.note1 = u"房租"_s;
    schedule.start = start;
    schedule.unit = unit;
    schedule.every = every;
    return schedule;
}

// Asks for the occurrences by index, from 0 up. The weekday in the text makes a move by a weekend
// rule visible.
QStringList dates(const Schedule& schedule, int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out.append(occurrenceDate(schedule, i).toLocalTime().toString(u"yyyy-MM-dd HH:mm ddd"_s));
    return out;
}

QList<int> indices(const QList<Occurrence>& occurrences)
{
    QList<int> out;
    for (const Occurrence& occurrence : occurrences)
        out.append(occurrence.index);
    return out;
}

// Splits the full name after two characters: E-房租 becomes type E- and name 房租.
Account account(const QString& fullName, bool hidden = false)
{
    Account a;
    a.type = fullName.left(2);
    a.name = fullName.mid(2);
    if (hidden)
        a.hide = Flag::boolean(true);
    return a;
}

}  // namespace

class TestRecurring final : public QObject {
    Q_OBJECT

private slots:
    void rhythm_data()
    {
        QTest::addColumn<Schedule>("schedule");
        QTest::addColumn<QStringList>("expected");
        const auto M = RhythmUnit::Months;
        // The day comes from the start and not from the occurrence before: after 29 February comes
        // 31 March, not 29 March.
        QTest::newRow("31 January monthly, leap year: the month's last day when it is shorter")
            << makeSchedule(local(2024, 1, 31, 9), M)
            << QStringList{u"2024-01-31 09:00 Wed"_s, u"2024-02-29 09:00 Thu"_s, u"2024-03-31 09:00 Sun"_s,
                           u"2024-04-30 09:00 Tue"_s};
        QTest::newRow("31 January monthly, common year")
            << makeSchedule(local(2023, 1, 31), M)
            << QStringList{u"2023-01-31 00:00 Tue"_s, u"2023-02-28 00:00 Tue"_s, u"2023-03-31 00:00 Fri"_s};
        QTest::newRow("29 February yearly: 28 February until the next leap year")
            << makeSchedule(local(2024, 2, 29), RhythmUnit::Years)
            << QStringList{u"2024-02-29 00:00 Thu"_s, u"2025-02-28 00:00 Fri"_s, u"2026-02-28 00:00 Sat"_s,
                           u"2027-02-28 00:00 Sun"_s, u"2028-02-29 00:00 Tue"_s};
        // lastDay overrides the day of the start: a start on the 15th gives 31 January first.
        Schedule last = makeSchedule(local(2023, 1, 15), M);
        last.lastDay = true;
        QTest::newRow("the last day of every month")
            << last
            << QStringList{u"2023-01-31 00:00 Tue"_s, u"2023-02-28 00:00 Tue"_s, u"2023-03-31 00:00 Fri"_s,
                           u"2023-04-30 00:00 Sun"_s};
        QTest::newRow("every 3 months from 30 November")
            << makeSchedule(local(2024, 11, 30), M, 3)
            << QStringList{u"2024-11-30 00:00 Sat"_s, u"2025-02-28 00:00 Fri"_s, u"2025-05-30 00:00 Fri"_s};
        QTest::newRow("every 2 weeks across the year end")
            << makeSchedule(local(2024, 12, 23, 8), RhythmUnit::Weeks, 2)
            << QStringList{u"2024-12-23 08:00 Mon"_s, u"2025-01-06 08:00 Mon"_s, u"2025-01-20 08:00 Mon"_s};
        QTest::newRow("every 10 days across 29 February")
            << makeSchedule(local(2024, 2, 20), RhythmUnit::Days, 10)
            << QStringList{u"2024-02-20 00:00 Tue"_s, u"2024-03-01 00:00 Fri"_s, u"2024-03-11 00:00 Mon"_s};
        // 1 June 2024 is a Saturday, 1 September 2024 a Sunday.
        const std::pair<int, QStringList> rules[] = {
            {0, {u"2024-06-01 00:00 Sat"_s, u"2024-09-01 00:00 Sun"_s}},
            {1, {u"2024-06-03 00:00 Mon"_s, u"2024-09-02 00:00 Mon"_s}},
            {2, {u"2024-05-31 00:00 Fri"_s, u"2024-08-30 00:00 Fri"_s}},
            {3, {u"2024-05-31 00:00 Fri"_s, u"2024-09-02 00:00 Mon"_s}},
        };
        // Rule 0 leaves the date, 1 moves it on to Monday, 2 back to Friday, and 3 takes the
        // nearer weekday, so a Saturday goes back and a Sunday on. A move may cross into another
        // month, as from 1 June to 31 May.
        for (const auto& [rule, expected] : rules) {
            Schedule weekend = makeSchedule(local(2024, 6, 1), M, 3);
            weekend.weekendRule = rule;
            QTest::addRow("weekend rule %d", rule) << weekend << expected;
        }
    }
    void rhythm()
    {
        QFETCH(Schedule, schedule);
        QFETCH(QStringList, expected);
        QCOMPARE(dates(schedule, int(expected.size())), expected);
    }

    void due_data()
    {
        QTest::addColumn<Schedule>("schedule");
        QTest::addColumn<int>("today");
        QTest::addColumn<QList<int>>("due");
        const Schedule monthly = makeSchedule(local(2024, 1, 10, 12), RhythmUnit::Months);
        QTest::newRow("none before the first date") << monthly << day(2024, 1, 9) << QList<int>{};
        // What is due goes by the day: the occurrence is at noon, while today carries no time.
        QTest::newRow("the first on its day") << monthly << day(2024, 1, 10) << QList<int>{0};
        // The 10th of January, February and March have passed and 10 April has not, which leaves
        // indices 0, 1 and 2.
        QTest::newRow("months missed: one each") << monthly << day(2024, 4, 9) << QList<int>{0, 1, 2};
        Schedule count = monthly;
        count.end = ScheduleEnd::AfterCount;
        count.endCount = 3;
        QTest::newRow("ends after a count") << count << day(2025, 1, 1) << QList<int>{0, 1, 2};
        Schedule until = monthly;
        until.end = ScheduleEnd::OnDate;
        // This end is midnight, twelve hours before the occurrence of that day. The occurrence is
        // still due, so the end is compared by day and not by time.
        until.endDate = local(2024, 3, 10);
        QTest::newRow("ends on a date, which still counts") << until << day(2025, 1, 1) << QList<int>{0, 1, 2};
        until.endDate = local(2024, 3, 9, 23, 59);
        QTest::newRow("ends the day before") << until << day(2025, 1, 1) << QList<int>{0, 1};
        Schedule daily = makeSchedule(local(2024, 1, 1), RhythmUnit::Days);
        // handled counts the occurrences done from the start: 2 settles indices 0 and 1, and the
        // due list begins with index 2 on 3 January.
        daily.handled = 2;
        QTest::newRow("days missed since the last handled") << daily << day(2024, 1, 5) << QList<int>{2, 3, 4};
        // Holds indices beyond handled that are already done, so 3 drops out between 2 and 4.
        daily.handledAfter = {3};
        QTest::newRow("one added out of turn") << daily << day(2024, 1, 5) << QList<int>{2, 4};
        Schedule paused = daily;
        paused.paused = true;
        QTest::newRow("paused") << paused << day(2024, 1, 5) << QList<int>{};
        Schedule friday = makeSchedule(local(2024, 6, 1), RhythmUnit::Months);
        friday.weekendRule = 2;
        // The moved date decides: 1 June 2024 is a Saturday, so its occurrence is already due on
        // 31 May.
        QTest::newRow("moved before the weekend: due on the Friday") << friday << day(2024, 5, 31) << QList<int>{0};
        Schedule monday = friday;
        monday.weekendRule = 1;
        QTest::newRow("moved after the weekend: not yet on the Sunday") << monday << day(2024, 6, 2) << QList<int>{};
    }
    void due()
    {
        QFETCH(Schedule, schedule);
        QFETCH(int, today);
        QFETCH(QList<int>, due);
        QCOMPARE(indices(dueOccurrences(schedule, today)), due);
    }

    void nextAndEnd()
    {
        Schedule schedule = makeSchedule(local(2024, 1, 31), RhythmUnit::Months);
        schedule.end = ScheduleEnd::AfterCount;
        schedule.endCount = 2;
        QCOMPARE(nextOccurrence(schedule)->day, day(2024, 1, 31));
        markHandled(schedule, 1);  // out of turn: the first is still open
        QCOMPARE(schedule.handled, 0);
        QCOMPARE(nextOccurrence(schedule)->index, 0);
        // Filling the gap at 0 lets handled run on over the 1 marked earlier, from 0 to 2, and
        // handledAfter is emptied. Both occurrences that endCount allows are then done, so there
        // is no next one.
        markHandled(schedule, 0);
        QCOMPARE(schedule.handled, 2);
        QVERIFY(schedule.handledAfter.isEmpty());
        QVERIFY(!nextOccurrence(schedule));
        QVERIFY(dueOccurrences(schedule, day(2030, 1, 1)).isEmpty());
    }

    void accountsTheScheduleNeeds()
    {
        const Schedule schedule = makeSchedule(local(2024, 1, 1), RhythmUnit::Days);
        const QList<Account> both = {account(u"E-房租"_s), account(u"A-銀行"_s)};
        QCOMPARE(scheduleProblem(schedule, both), ScheduleProblem::None);
        QCOMPARE(scheduleProblem(schedule, {account(u"A-銀行"_s)}), ScheduleProblem::AccountDeleted);
        QCOMPARE(scheduleProblem(schedule, {account(u"E-房租"_s), account(u"A-銀行"_s, true)}),
                 ScheduleProblem::AccountHidden);
        QCOMPARE(problemText(ScheduleProblem::AccountDeleted), u"帳戶已刪除"_s);
        // A schedule that can not add gives nothing to the due list; the others still do.
        Schedule other = schedule;
        other.account1 = u"E-電話"_s;
        const QList<DueOccurrence> due = dueAcross({other, schedule}, both, day(2024, 1, 2));
        // The two entries are 1 and 2 January of the second schedule. Their schedule field is the
        // position in the list passed in, hence 1.
        QCOMPARE(due.size(), 2);
        QCOMPARE(due.at(0).schedule, 1);
    }

    void recordsTakeTheTemplate()
    {
        Record source;
        source.account1 = u"E-電話"_s;
        source.account2 = u"A-現金"_s;
        source.amount = 599;
        source.note1 = u"電話費"_s;
        source.note2 = u"中華電信"_s;
        source.color = 3;
        source.payNum = u"AB12345678"_s;
        source.photo = QByteArray("jpeg");
        source.lock = Flag::boolean(true);
        source.setDate(local(2024, 1, 31, 20));
        // The record's date, 31 January at 20:00, becomes the start. Another call gives another
        // id, so two schedules made from one record stay distinct.
        const Schedule schedule = scheduleFromRecord(source);
        QVERIFY(!schedule.id.isEmpty());
        QVERIFY(scheduleFromRecord(source).id != schedule.id);
        const std::optional<Occurrence> next = nextOccurrence(schedule);
        QVERIFY(next);
        // Due up to this day are 31 January and 29 February. The last one gives a record that
        // keeps the 20:00 of the source.
        const Record made = occurrenceRecord(schedule, dueOccurrences(schedule, day(2024, 2, 29)).last());
        QCOMPARE(made.date(), local(2024, 2, 29, 20));
        QCOMPARE(made.day(), day(2024, 2, 29));
        QCOMPARE(made.account1, source.account1);
        QCOMPARE(made.account2, source.account2);
        QCOMPARE(made.amount, 599.0);
        QCOMPARE(made.note1, source.note1);
        QCOMPARE(made.note2, source.note2);
        QCOMPARE(made.color, 3);
        // These three were set in the source, but the records a schedule makes go without them.
        QVERIFY(!made.payNum);
        QVERIFY(!made.photo);
        QVERIFY(!made.lock.isOn());
    }

    // The schedules live in the ledger file: a reload (a restart) finds the same due list,
    // and what was handled stays handled. A ledger without them is written without the key.
    void dueListAcrossARestart()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"家計.plist"_s);
        Ledger ledger;
        ledger.accounts = {account(u"E-房租"_s), account(u"A-銀行"_s)};
        Schedule schedule = makeSchedule(local(2024, 1, 31, 9), RhythmUnit::Months);
        schedule.end = ScheduleEnd::OnDate;
        schedule.endDate = local(2024, 12, 31);
        schedule.weekendRule = 1;
        schedule.autoAdd = true;
        schedule.note2 = u"三樓"_s;
        schedule.extra.insert(u"Other"_s, u"kept"_s);
        ledger.schedules = QList<Schedule>{schedule};
        QVERIFY(LedgerCodec::writeLedgerFile(path, ledger));
        const int today = day(2024, 4, 1);
        // Reads the file anew on each call, so the answer rests on what was written and not on
        // objects in memory. A ledger without schedules counts as an empty list.
        const auto dueIn = [&](const QString& file) {
            const LedgerCodec::FileResult read = LedgerCodec::readLedgerFile(file);
            return dueAcross(read.ledger->schedules.value_or(QList<Schedule>()), read.ledger->accounts, today);
        };
        QList<DueOccurrence> due = dueIn(path);
        QCOMPARE(due.size(), 3);  // 31 January, 29 February, 1 April (31 March is a Sunday)
        QCOMPARE(due.last().occurrence.day, day(2024, 4, 1));

        Ledger reread = *LedgerCodec::readLedgerFile(path).ledger;
        // A reference into reread, so that the marks set through it are in the ledger that is
        // written next.
        Schedule& kept = (*reread.schedules)[0];
        QCOMPARE(kept.note2, u"三樓"_s);
        QCOMPARE(kept.endDate, local(2024, 12, 31));
        QCOMPARE(kept.weekendRule, 1);
        QVERIFY(kept.autoAdd);
        QCOMPARE(kept.extra.value(u"Other"_s).toString(), u"kept"_s);
        markHandled(kept, 0);
        // Marked while index 1 is still open: the file must keep that gap, and 1 is the one left
        // due.
        markHandled(kept, 2);
        QVERIFY(LedgerCodec::writeLedgerFile(path, reread));
        due = dueIn(path);
        QCOMPARE(due.size(), 1);
        QCOMPARE(due.first().occurrence.index, 1);

        Ledger plain;
        QVERIFY(!LedgerCodec::toVariant(plain).contains(u"Schedules"_s));
    }

    // Unsaved changes of the schedules alone still count for the recovery copy.
    void aChangedScheduleIsADifference()
    {
        Ledger before;
        before.schedules = QList<Schedule>{makeSchedule(local(2024, 1, 1), RhythmUnit::Months)};
        Ledger after = before;
        QVERIFY(!compareLedgers(before, after).any());
        // The copy's list detaches when it is changed, so before keeps its old state and the two
        // differ.
        markHandled((*after.schedules)[0], 0);
        QVERIFY(compareLedgers(before, after).otherParts);
        QCOMPARE(compareLedgers(before, after).records, 0);
    }

    void schedulesFollowARenamedAccount()
    {
        LedgerDocument document;
        Ledger ledger;
        ledger.accounts = {account(u"E-房租"_s), account(u"A-銀行"_s)};
        ledger.schedules = QList<Schedule>{makeSchedule(local(2024, 1, 1), RhythmUnit::Months)};
        document.restoreUnsaved(ledger);
        // Created after restoreUnsaved(), so signals from loading the ledger are not in the spy.
        QSignalSpy changed(&document, &LedgerDocument::changed);
        // The new name comes without its type prefix, and a false result means that the rename
        // went through. The schedule then names E-租金, while account2 stays as it was.
        QVERIFY(!document.renameAccount(0, u"租金"_s));
        QCOMPARE(document.schedules().at(0).account1, u"E-租金"_s);
        QCOMPARE(document.schedules().at(0).account2, u"A-銀行"_s);
        QVERIFY(changed.last().at(0).value<LedgerDocument::Changes>() & LedgerDocument::Schedules);
        QCOMPARE(scheduleProblem(document.schedules().at(0), document.accounts()), ScheduleProblem::None);
    }

    // Local days as the statement has them, in a zone whose clocks skip midnight once a year
    // (Santiago: 8 September 2024 starts at 01:00).
    void followsDaylightSavingDays()
    {
        // The zone belongs to the whole process, so it is put back before the comparisons: a
        // failing QCOMPARE returns at once and would leave Santiago's zone set.
        const QByteArray zone = qgetenv("TZ");
        qputenv("TZ", "America/Santiago");
        tzset();
        timeZoneChanged();
        // Made after the switch, so the start is local to Santiago. The days run across 8
        // September, whose midnight does not exist; that day must appear once and not slip to the
        // 7th or drop out.
        const Schedule daily = makeSchedule(local(2024, 9, 6), RhythmUnit::Days);
        QList<int> days;
        for (const Occurrence& occurrence : dueOccurrences(daily, day(2024, 9, 9)))
            days.append(occurrence.day);
        // Here the second occurrence falls on the skipped midnight directly, a month after the
        // start, and must still count as 8 September.
        Schedule monthly = makeSchedule(local(2024, 8, 8), RhythmUnit::Months);
        const int september = dayNumber(occurrenceDate(monthly, 1));
        qputenv("TZ", zone);
        tzset();
        timeZoneChanged();
        QCOMPARE(days, (QList<int>{day(2024, 9, 6), day(2024, 9, 7), day(2024, 9, 8), day(2024, 9, 9)}));
        QCOMPARE(september, day(2024, 9, 8));
    }
};

QTEST_GUILESS_MAIN(TestRecurring)
#include "tst_recurring.moc"

#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>

// A recurring record: the fields of the records it makes, the rhythm of their dates and
// how far it has come. The ledger keeps its schedules under the top-level key
// "Schedules" (see ledger_codec.cpp for why there).

// The unit of the rhythm, as stored.
enum class RhythmUnit { Days = 0, Weeks = 1, Months = 2, Years = 3 };

// When a schedule stops, as stored.
enum class ScheduleEnd { Never = 0, AfterCount = 1, OnDate = 2 };

struct Schedule {
    QString id;  // made once when the schedule is made; never changes
    // The template of every record it makes (no invoice number, no photo).
    QString account1;
    QString account2;
    double amount = 0;
    QString note1;
    QString note2;
    qint64 color = 0;
    // The rhythm: the first date (its time of day is every record's), every `every` units;
    // months and years keep the first date's day of the month (a day the month lacks is its
    // last day), or take the last day of the month when `lastDay` is on.
    QDateTime start;
    RhythmUnit unit = RhythmUnit::Months;
    int every = 1;
    bool lastDay = false;
    int weekendRule = 0;  // a WeekendRule of the installments: 0 stay, 1 Monday, 2 Friday, 3 nearest
    ScheduleEnd end = ScheduleEnd::Never;
    int endCount = 1;  // occurrences in all, for AfterCount
    QDateTime endDate;  // the last day an occurrence may fall on, for OnDate
    bool autoAdd = false;  // due occurrences are added without asking
    bool paused = false;
    // Progress: every occurrence before `handled` was added or skipped, and so were those
    // listed in `handledAfter` (all above `handled`).
    int handled = 0;
    QList<int> handledAfter;
    QVariantMap extra;
};

// How far a schedule has come, found by its identity: what an undo step puts back.
struct ScheduleProgress {
    QString id;
    int handled = 0;
    QList<int> handledAfter;
};

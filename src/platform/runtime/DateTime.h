#pragma once

#include "Variant.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace vb {

// Date text as VB reads it: day first under the regional settings ("01/03/2024", "1/3/24",
// "01-03-2024"), year first when the first number has four digits ("2024-03-01"), a month
// name ("1 marzo 2024", "mar 1, 2024"), with or without a time ("18:30", "6:30 PM"); a time
// alone gives the time on 30/12/1899. When day first makes no date the other order is tried.
std::optional<QDateTime> ParseDate(const QString& text);

// Whether the regional short date puts the year first: three numbers are then read year first.
bool YearFirstDates();

// CStr of a date: the regional short date, then the regional long time when there is a time;
// a date on 30/12/1899 with a time gives the time only.
QString DateToText(const QDateTime& d);
// The same of a date serial, read on the wall clock: no local time is made of it (each one asked
// the time zone, a system call, for a text that does not depend on it).
QString SerialDateToText(double serial);
// The local date and time `ms` wall-clock milliseconds after 30/12/1899.
QDateTime FromWallMs(qint64 ms);

// The representable range of VB dates (1/1/100 to 31/12/9999).
bool InDateRange(const QDate& d);

QDateTime Now();
QDateTime Date();  // today at midnight
QDateTime Time();  // the current time on 30/12/1899
double Timer();    // seconds since midnight, with hundredths

int Day(const Variant& d);
int Month(const Variant& d);
int Year(const Variant& d);
int Hour(const Variant& d);
int Minute(const Variant& d);
int Second(const Variant& d);
// Sunday = 1 with the default first day; firstDayOfWeek 1 (Sunday) to 7 (Saturday), 0 = Sunday.
int Weekday(const Variant& d, int firstDayOfWeek = 1);

// Months and days beyond their range carry into the next unit (DateSerial(2024, 13, 0) is
// 31/12/2024); years 0-29 mean 2000-2029 and 30-99 mean 1930-1999. Error 5 out of range.
QDateTime DateSerial(int year, int month, int day);
QDateTime TimeSerial(int hour, int minute, int second);

// Intervals "yyyy", "q", "m", "y", "d", "w", "ww", "h", "n", "s" (any case); error 5 otherwise.
// Adding months keeps the day, clamped to the length of the target month.
QDateTime DateAdd(const QString& interval, double number, const Variant& date);
// Counts the interval boundaries crossed from date1 to date2.
long long DateDiff(const QString& interval, const Variant& date1, const Variant& date2,
                   int firstDayOfWeek = 1);

QDateTime DateValue(const Variant& v);  // the date part, at midnight
QDateTime TimeValue(const Variant& v);  // the time part, on 30/12/1899

}  // namespace vb

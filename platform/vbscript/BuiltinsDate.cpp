// Date and time functions. A date is a Double of days since 1899-12-30 whose fraction is the
// time of day; before that origin the fraction still counts forward from midnight (-1.25 is
// 1899-12-29 06:00). Names of months and weekdays are the program's own (Chinese), whatever the
// machine's locale; dates print as the engine's conversions print them (ISO).
#include "platform/vbscript/BuiltinLibrary.h"
#include "platform/vbscript/ScriptError.h"
#include "platform/vbscript/Values.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace platform::vbscript::library {

namespace {

// Both limits are inclusive. The upper one is 86399/86400 of the last day, rounded up a little, so
// that 23:59:59 itself still passes the comparison in CheckedDate.
constexpr double kMinDate = -657434.0;         // 0100-01-01
constexpr double kMaxDate = 2958465.999988426; // 9999-12-31 23:59:59
constexpr std::int64_t kSecondsPerDay = 86400;

const QDate& Origin()
{
    static const QDate origin(1899, 12, 30);
    return origin;
}

// A date as its calendar day and the seconds since that day's midnight.
struct DateParts {
    // An instant is held as a day plus seconds counted forward from its midnight, 0 to 86399, on
    // both sides of the origin.
    QDate date;
    std::int64_t seconds = 0;

    // Negative before the origin: 1899-12-29 is -1.
    std::int64_t DayIndex() const { return Origin().daysTo(date); }
    // Seconds on one unbroken line, which the Double is not. 1899-12-29 06:00 is -86400 + 21600 =
    // -64800 here but -1.25 as a date, so adding or comparing times must go through this number
    // and not through the Double.
    std::int64_t TotalSeconds() const { return DayIndex() * kSecondsPerDay + seconds; }
};

// Truncation, not floor, separates the day from the time, because the fraction counts forward even
// for negative dates: -1.25 gives day -1 and 0.25 * 86400 = 21600 seconds, which is 06:00.
DateParts SplitDate(double days)
{
    const double whole = std::trunc(days);
    // Rounding to the nearest second absorbs the error of binary fractions; cutting off instead
    // could turn 10:00:00 into 09:59:59.
    std::int64_t seconds = std::llround(std::fabs(days - whole) * double(kSecondsPerDay));
    std::int64_t day = std::int64_t(whole);
    if (seconds >= kSecondsPerDay) { // rounded up to the next midnight
        seconds -= kSecondsPerDay;
        day += days < 0 ? -1 : 1;
    }
    return {Origin().addDays(day), seconds};
}

// The reverse of SplitDate, for seconds from 0 to 86399. Before the origin the fraction is
// subtracted to move the time forward: day -1 with 21600 seconds gives -1 - 0.25 = -1.25.
double MakeDate(const QDate& date, std::int64_t seconds)
{
    const double day = double(Origin().daysTo(date));
    const double fraction = double(seconds) / double(kSecondsPerDay);
    return day < 0 ? day - fraction : day + fraction;
}

// A day and a time of day that may run over (25 hours, -10 minutes) as a date.
double FromTotalSeconds(std::int64_t total)
{
    // Rounds the day down, so that the seconds left over are never negative. For -600 the day is
    // -((600 + 86399) / 86400) = -1 and the rest is -600 + 86400 = 85800, which is 23:50 of the
    // day before the origin. Plain division would give day 0 and -600 seconds.
    const std::int64_t day = total >= 0 ? total / kSecondsPerDay : -((-total + kSecondsPerDay - 1) / kSecondsPerDay);
    return MakeDate(Origin().addDays(day), total - day * kSecondsPerDay);
}

Variant CheckedDate(double days)
{
    // Written as a negated range test so that NaN, for which both comparisons are false, is
    // refused too.
    if (!(days >= kMinDate && days <= kMaxDate))
        Raise(kInvalidProcedureCall);
    return Variant::FromDate(days);
}

DateParts PartsOf(const Variant& v) { return SplitDate(ToDateValue(v)); }

// A part of a date argument as an Integer; Null gives Null.
template <typename F>
Variant DatePiece(const Args& a, F piece)
{
    // Null has to be caught before PartsOf, which would try to convert it to a date.
    if (a[0].IsNull())
        return a[0];
    // The largest piece is a year, at most 9999 within the date limits, so 16 bits are enough.
    return Variant::FromI2(std::int16_t(piece(PartsOf(a[0]))));
}

// The first day of the week argument at `index`: 1 Sunday ... 7 Saturday; 0 (the system's) is
// Sunday here.
int FirstDayOfWeek(const Args& a, std::size_t index)
{
    // The size test tells an omitted argument from a given one; an omitted one means Sunday.
    const std::int32_t first = a.size() > index ? ToLong(a[index]) : 1;
    if (first < 0 || first > 7)
        Raise(kInvalidProcedureCall);
    return first == 0 ? 1 : first;
}

// The weekday of a date counted from `first` (1 ... 7).
int WeekdayFrom(const QDate& date, int first)
{
    // The remainder turns Qt's Sunday from 7 into 0, so Sunday becomes 1, Monday 2 and Saturday 7.
    const int sundayBased = date.dayOfWeek() % 7 + 1; // Qt: Monday 1 ... Sunday 7
    // Adding 7 keeps the left side of % from going negative: a Sunday (1) in a week that starts on
    // Monday (2) gives (1 - 2 + 7) % 7 + 1 = 7.
    return (sundayBased - first + 7) % 7 + 1;
}

// Goes back 0 to 6 days; a date that is itself the first day of its week stays where it is.
QDate StartOfWeek(const QDate& date, int first) { return date.addDays(1 - WeekdayFrom(date, first)); }

// The first day of week 1 of `year` under the rule firstWeek: 1 the week of January 1, 2 the
// first week with at least four days, 3 the first full week.
QDate FirstWeekStart(int year, int first, int firstWeek)
{
    const QDate january1(year, 1, 1);
    switch (firstWeek) {
    // January 4 is in the first week with four days of the year, whichever weekday starts the
    // week: that week holds January 1 to 4 or starts later, on the 2nd to the 4th.
    case 2: return StartOfWeek(QDate(year, 1, 4), first);
    case 3: {
        // Unless the year opens exactly on the first weekday, the week of January 1 is cut short
        // and the next one counts. January 1, 2024 is a Monday, so with weeks from Sunday its week
        // starts on December 31 and week 1 on January 7.
        const QDate start = StartOfWeek(january1, first);
        return start == january1 ? start : start.addDays(7);
    }
    default: return StartOfWeek(january1, first);
    }
}

int WeekOfYear(const QDate& date, int first, int firstWeek)
{
    QDate start = FirstWeekStart(date.year(), first, firstWeek);
    // Days before week 1 continue the numbering of the previous year. With full weeks from Sunday,
    // 2024-01-03 lies before January 7, so it is counted from 2023-01-01: 367 / 7 + 1 = 53.
    if (date < start)
        start = FirstWeekStart(date.year() - 1, first, firstWeek);
    return int(start.daysTo(date) / 7 + 1);
}

// Reads the optional week rule for FirstWeekStart; omitted or 0 it is the week of January 1, and
// outside 0 to 3 it raises an error.
int FirstWeekOfYear(const Args& a, std::size_t index)
{
    const std::int32_t rule = a.size() > index ? ToLong(a[index]) : 1;
    if (rule < 0 || rule > 3)
        Raise(kInvalidProcedureCall);
    return rule == 0 ? 1 : rule;
}

enum class Interval { Year, Quarter, Month, DayOfYear, Day, Weekday, Week, Hour, Minute, Second };

// Upper and lower case are alike, but the text must otherwise match in full. Note that "m" is
// months and "n" minutes, and that "y" is the day of the year while "yyyy" is the year.
Interval ReadInterval(const Variant& v)
{
    static const struct {
        const char* text;
        Interval interval;
    } kIntervals[] = {
        {"yyyy", Interval::Year}, {"q", Interval::Quarter}, {"m", Interval::Month},
        {"y", Interval::DayOfYear}, {"d", Interval::Day}, {"w", Interval::Weekday},
        {"ww", Interval::Week}, {"h", Interval::Hour}, {"n", Interval::Minute}, {"s", Interval::Second},
    };
    const QString text = ToText(v).toLower();
    for (const auto& entry : kIntervals)
        if (text == QLatin1String(entry.text))
            return entry.interval;
    Raise(kInvalidProcedureCall);
}

QDate AddMonths(const QDate& date, std::int64_t months)
{
    // Counts months from year 0 with January as 0, so that carrying over years is one division.
    // January 2024 plus one is 2024 * 12 + 0 + 1 = 24289, which gives year 2024 and remainder 1,
    // February.
    const std::int64_t index = std::int64_t(date.year()) * 12 + date.month() - 1 + months;
    // Checked before the narrowing to int below; it also keeps the index positive, which / and %
    // need to give a proper year and month.
    if (index < 100 * 12 || index > 9999 * 12 + 11)
        Raise(kInvalidProcedureCall);
    const int year = int(index / 12), month = int(index % 12) + 1;
    // The day is cut to the length of the target month: 31 becomes 29 in February 2024.
    const int day = std::min(date.day(), QDate(year, month, 1).daysInMonth());
    return QDate(year, month, day);
}

// Rounds toward minus infinity for a positive b, where / rounds toward zero: -1 by 3600 gives -1,
// not 0.
std::int64_t FloorDivide(std::int64_t a, std::int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Years 0 to 29 are 2000 to 2029, 30 to 99 are 1930 to 1999.
std::int64_t FullYear(std::int64_t year)
{
    if (year >= 0 && year < 30)
        return year + 2000;
    if (year >= 30 && year < 100)
        return year + 1900;
    // Negative years and those from 100 up pass unchanged.
    return year;
}

// Indexed by month - 1.
const char16_t* const kMonthNames[] = {u"一月", u"二月", u"三月", u"四月", u"五月", u"六月",
                                        u"七月", u"八月", u"九月", u"十月", u"十一月", u"十二月"};
// Sunday comes first in both weekday tables, so the index is the Sunday-based weekday less one.
const char16_t* const kWeekdayNames[] = {u"星期日", u"星期一", u"星期二", u"星期三",
                                          u"星期四", u"星期五", u"星期六"};
const char16_t* const kWeekdayShortNames[] = {u"周日", u"周一", u"周二", u"周三", u"周四", u"周五", u"周六"};

QString TwoDigits(std::int64_t value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

// Expects the seconds of a single day: 3661 gives 01:01:01, or 01:01 without seconds.
QString TimeText(std::int64_t seconds, bool withSeconds)
{
    QString text = TwoDigits(seconds / 3600) + QLatin1Char(':') + TwoDigits(seconds / 60 % 60);
    return withSeconds ? text + QLatin1Char(':') + TwoDigits(seconds % 60) : text;
}

QString ShortDateText(const QDate& date)
{
    return QStringLiteral("%1-%2-%3").arg(date.year(), 4, 10, QLatin1Char('0')).arg(TwoDigits(date.month()), TwoDigits(date.day()));
}

double NowValue()
{
    const QDateTime now = QDateTime::currentDateTime();
    // The integer division drops the milliseconds, so the current time is always a whole second.
    return MakeDate(now.date(), now.time().msecsSinceStartOfDay() / 1000);
}

} // namespace

Variant Date(const Args&) { return Variant::FromDate(std::trunc(NowValue())); }
Variant Time(const Args&) { return Variant::FromDate(NowValue() - std::trunc(NowValue())); }
Variant Now(const Args&) { return Variant::FromDate(NowValue()); }

Variant Timer(const Args&)
{
    // Unlike Now this keeps the fraction of a second, as far as a Single can hold it: late in the
    // day its steps are 1/128 of a second.
    return Variant::FromR4(float(QTime::currentTime().msecsSinceStartOfDay() / 1000.0));
}

Variant Year(const Args& a) { return DatePiece(a, [](const DateParts& p) { return p.date.year(); }); }
Variant Month(const Args& a) { return DatePiece(a, [](const DateParts& p) { return p.date.month(); }); }
Variant Day(const Args& a) { return DatePiece(a, [](const DateParts& p) { return p.date.day(); }); }
Variant Hour(const Args& a) { return DatePiece(a, [](const DateParts& p) { return int(p.seconds / 3600); }); }
Variant Minute(const Args& a) { return DatePiece(a, [](const DateParts& p) { return int(p.seconds / 60 % 60); }); }
Variant Second(const Args& a) { return DatePiece(a, [](const DateParts& p) { return int(p.seconds % 60); }); }

Variant Weekday(const Args& a)
{
    // Read before the date, so a bad first day raises an error even when the date is Null.
    const int first = FirstDayOfWeek(a, 1);
    return DatePiece(a, [first](const DateParts& p) { return WeekdayFrom(p.date, first); });
}

Variant WeekdayName(const Args& a)
{
    const std::int32_t weekday = ToLong(a[0]);
    const bool abbreviate = a.size() > 1 && ToBoolean(a[1]);
    const int first = FirstDayOfWeek(a, 2);
    if (weekday < 1 || weekday > 7)
        Raise(kInvalidProcedureCall);
    // Turns a position in the week into a table index. With weeks from Monday (first is 2),
    // weekday 1 gives (0 + 1) % 7 = 1, Monday, and weekday 7 gives 7 % 7 = 0, Sunday.
    const int sundayBased = (weekday - 1 + first - 1) % 7;
    return Variant(QString::fromUtf16(abbreviate ? kWeekdayShortNames[sundayBased] : kWeekdayNames[sundayBased]));
}

Variant MonthName(const Args& a)
{
    const std::int32_t month = ToLong(a[0]);
    const bool abbreviate = a.size() > 1 && ToBoolean(a[1]);
    if (month < 1 || month > 12)
        Raise(kInvalidProcedureCall);
    // The short form is written with digits, not taken from the table: month 3 is "3月" short and
    // "三月" in full.
    return Variant(abbreviate ? QString::number(month) + QStringLiteral("月") : QString::fromUtf16(kMonthNames[month - 1]));
}

// DateAdd(interval, number, date): months keep the day where the month has it, else take its
// last day (January 31 plus a month is February 28 or 29).
Variant DateAdd(const Args& a)
{
    const Interval interval = ReadInterval(a[0]);
    // Held in 64 bits because the products below outgrow 32: the largest Long times the seconds of
    // a week is about 1.3e15.
    const std::int64_t n = ToLong(a[1]);
    const DateParts p = PartsOf(a[2]);
    switch (interval) {
    // Years and quarters are added as months, so the same cut to the month's length applies:
    // 2024-02-29 plus a year is 2025-02-28. The time of day is carried over untouched.
    case Interval::Year: return CheckedDate(MakeDate(AddMonths(p.date, n * 12), p.seconds));
    case Interval::Quarter: return CheckedDate(MakeDate(AddMonths(p.date, n * 3), p.seconds));
    case Interval::Month: return CheckedDate(MakeDate(AddMonths(p.date, n), p.seconds));
    case Interval::DayOfYear:
    case Interval::Day:
    // All three intervals add plain days; "w" does not skip weekends.
    case Interval::Weekday: return CheckedDate(FromTotalSeconds(p.TotalSeconds() + n * kSecondsPerDay));
    case Interval::Week: return CheckedDate(FromTotalSeconds(p.TotalSeconds() + n * 7 * kSecondsPerDay));
    case Interval::Hour: return CheckedDate(FromTotalSeconds(p.TotalSeconds() + n * 3600));
    case Interval::Minute: return CheckedDate(FromTotalSeconds(p.TotalSeconds() + n * 60));
    case Interval::Second: return CheckedDate(FromTotalSeconds(p.TotalSeconds() + n));
    }
    // Not reached, since every interval returns above.
    return Variant();
}

// DateDiff(interval, date1, date2[, firstdayofweek[, firstweekofyear]]): the number of interval
// boundaries between the two dates.
Variant DateDiff(const Args& a)
{
    const Interval interval = ReadInterval(a[0]);
    const int first = FirstDayOfWeek(a, 3);
    // Called only for its range check; no interval here depends on the week rule, so the result is
    // dropped.
    FirstWeekOfYear(a, 4);
    if (a[1].IsNull() || a[2].IsNull())
        return Variant::Null();
    const DateParts p1 = PartsOf(a[1]), p2 = PartsOf(a[2]);
    const std::int64_t t1 = p1.TotalSeconds(), t2 = p2.TotalSeconds();
    std::int64_t diff = 0;
    switch (interval) {
    // Compares year numbers and not elapsed time: from 2023-12-31 to 2024-01-01 is 1. Quarters and
    // months work the same way.
    case Interval::Year: diff = p2.date.year() - p1.date.year(); break;
    case Interval::Quarter:
        diff = (p2.date.year() * 4 + (p2.date.month() - 1) / 3) - (p1.date.year() * 4 + (p1.date.month() - 1) / 3);
        break;
    case Interval::Month: diff = (p2.date.year() * 12 + p2.date.month()) - (p1.date.year() * 12 + p1.date.month()); break;
    case Interval::DayOfYear:
    case Interval::Day: diff = p1.date.daysTo(p2.date); break;
    // Whole spans of seven days between the two dates, whereas Week below counts the week starts
    // passed. From a Saturday to the next day this is 0, but Week gives 1 when weeks start on
    // Sunday.
    case Interval::Weekday: diff = p1.date.daysTo(p2.date) / 7; break;
    case Interval::Week: diff = StartOfWeek(p1.date, first).daysTo(StartOfWeek(p2.date, first)) / 7; break;
    // Each time is rounded down to its hour before subtracting, so 10:59 to 11:00 counts as 1.
    // FloorDivide keeps this right for the negative totals before the origin.
    case Interval::Hour: diff = FloorDivide(t2, 3600) - FloorDivide(t1, 3600); break;
    case Interval::Minute: diff = FloorDivide(t2, 60) - FloorDivide(t1, 60); break;
    case Interval::Second: diff = t2 - t1; break;
    }
    return WidenInteger(diff, true);
}

Variant DatePart(const Args& a)
{
    const Interval interval = ReadInterval(a[0]);
    // Both week arguments are checked whatever the interval is, and before the Null test, so a bad
    // one raises an error even for a Null date.
    const int first = FirstDayOfWeek(a, 2);
    const int firstWeek = FirstWeekOfYear(a, 3);
    if (a[1].IsNull())
        return a[1];
    const DateParts p = PartsOf(a[1]);
    int part = 0;
    switch (interval) {
    case Interval::Year: part = p.date.year(); break;
    case Interval::Quarter: part = (p.date.month() - 1) / 3 + 1; break;
    case Interval::Month: part = p.date.month(); break;
    case Interval::DayOfYear: part = p.date.dayOfYear(); break;
    case Interval::Day: part = p.date.day(); break;
    case Interval::Weekday: part = WeekdayFrom(p.date, first); break;
    case Interval::Week: part = WeekOfYear(p.date, first, firstWeek); break;
    case Interval::Hour: part = int(p.seconds / 3600); break;
    case Interval::Minute: part = int(p.seconds / 60 % 60); break;
    case Interval::Second: part = int(p.seconds % 60); break;
    }
    return Variant::FromI2(std::int16_t(part));
}

// DateSerial(year, month, day): months and days beyond their range carry into the next larger
// unit (month 13 is January of the next year, day 0 the last day of the month before).
Variant DateSerial(const Args& a)
{
    const std::int64_t year = FullYear(ToLong(a[0]));
    const std::int64_t month = ToLong(a[1]);
    const std::int64_t day = ToLong(a[2]);
    const std::int64_t index = year * 12 + month - 1;
    // A coarse limit with 1200 months to spare at each end; CheckedDate decides once the days are
    // added. Year 10000, month 1, day 0 passes here and ends up as 9999-12-31, which is valid.
    if (index < 100 * 12 - 1200 || index > 9999 * 12 + 1200)
        Raise(kInvalidProcedureCall);
    // Splits the index back into year and month. For month 0 of 2024 it is 24287, which gives year
    // 2023 and remainder 11, so December 2023.
    const QDate first(int(FloorDivide(index, 12)), int(index - FloorDivide(index, 12) * 12) + 1, 1);
    return CheckedDate(MakeDate(first.addDays(day - 1), 0));
}

Variant TimeSerial(const Args& a)
{
    // Widened before multiplying, since a large hour count times 3600 would overflow 32 bits.
    // Units may run over: 25 hours make 90000 seconds, which is day 1 at 01:00.
    const std::int64_t total = std::int64_t(ToLong(a[0])) * 3600 + std::int64_t(ToLong(a[1])) * 60 + ToLong(a[2]);
    return CheckedDate(double(total) / double(kSecondsPerDay));
}

Variant DateValue(const Args& a) { return Variant::FromDate(MakeDate(PartsOf(a[0]).date, 0)); }
// Only the time of day is kept, so the result lies on day 0, from 0 up to but not including 1.
Variant TimeValue(const Args& a) { return Variant::FromDate(double(PartsOf(a[0]).seconds) / double(kSecondsPerDay)); }

// FormatDateTime(date[, format]): 0 the general form (as CStr), 1 the long date, 2 the short date,
// 3 the long time, 4 hours and minutes.
Variant FormatDateTime(const Args& a)
{
    const std::int32_t format = a.size() > 1 ? ToLong(a[1]) : 0;
    if (format < 0 || format > 4)
        Raise(kInvalidProcedureCall);
    // Kept beside its parts because the general form prints the original value, not one rounded to
    // seconds by SplitDate.
    const double days = ToDateValue(a[0]);
    const DateParts p = SplitDate(days);
    switch (format) {
    // Month and day are not padded here, unlike in the short date: 2024年3月5日 against 2024-03-05.
    case 1: return Variant(QStringLiteral("%1年%2月%3日").arg(p.date.year()).arg(p.date.month()).arg(p.date.day()));
    case 2: return Variant(ShortDateText(p.date));
    case 3: return Variant(TimeText(p.seconds, true));
    case 4: return Variant(TimeText(p.seconds, false));
    default: return Variant(ToText(Variant::FromDate(days)));
    }
}

} // namespace platform::vbscript::library

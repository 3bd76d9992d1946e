/*
 * Works out today's local date and weekday. today_calendar_time supplies only the date, and
 * make_calendar_time carries oversized fields upward, then passes the result through the clock's
 * seconds conversion and back, which is what fills in the weekday and day of the year.
 */
#include "viewer/calendar.h"

#include "platform/clock.h"

// Indexed by wday, so Sunday has to stay first.
const char* const day_names[7] = {
    "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday",
};

namespace {

// The row is the result of is_leap_year, the column a month from 0 to 11.
const int16_t days_in_month[2][12] = {
    {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
    {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
};

// The value as a signed 16-bit number: a carry past 32767 turns it
// negative, which the normalisation takes as a failure.
int16_t wrap16(int value)
{
    // The unsigned step reduces modulo 65536, so 32768 comes out as -32768.
    return static_cast<int16_t>(static_cast<uint16_t>(value));
}

} // namespace

int is_leap_year(int16_t year)
{
    return ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0) ? 1 : 0;
}

int64_t make_calendar_time(CalendarTime* record)
{
    clock_reload_time_zone();
    if (record->sec < 0 || record->min < 0 || record->hour < 0 || record->mday < 0 || record->mon < 0 ||
        record->year < 0)
        return -1;

    CalendarTime t = *record;
    // Whole years leave the month first, since the day walk indexes the table by mon: year 95 with
    // mon 14 gives 1996 and mon 2.
    int16_t full_year = wrap16(t.year + t.mon / 12 + 1900);
    t.mon = wrap16(t.mon % 12);
    if (full_year < 0)
        return -1;
    // Each carry is added before its source is reduced, as the quotient needs the full value: 3725
    // seconds on minute 0 become 1 hour, 2 minutes, 5 seconds.
    t.min = wrap16(t.min + t.sec / 60);
    t.sec = wrap16(t.sec % 60);
    if (t.min < 0)
        return -1;
    t.hour = wrap16(t.hour + t.min / 60);
    t.min = wrap16(t.min % 60);
    if (t.hour < 0)
        return -1;
    t.mday = wrap16(t.mday + t.hour / 24);
    t.hour = wrap16(t.hour % 24);
    if (t.mday < 0)
        return -1;
    // Takes off one month at a time, with the leap year looked up afresh: mday 60 in January 2023
    // becomes 29 in February, then 1 in March.
    while (days_in_month[is_leap_year(full_year)][t.mon] < t.mday) {
        t.mday = wrap16(t.mday - days_in_month[is_leap_year(full_year)][t.mon]);
        t.mon++;
        if (t.mon > 11) {
            t.mon = 0;
            full_year = wrap16(full_year + 1);
            if (full_year < 0)
                return -1;
        }
    }
    if (full_year < 1980)
        return -1;

    LocalTime local = {};
    local.year = full_year;
    local.month = t.mon + 1;
    local.day = t.mday;
    local.hour = t.hour;
    local.minute = t.min;
    local.second = t.sec;
    int64_t seconds = 0;
    LocalTime back = {};
    if (!clock_local_to_seconds(local, &seconds) || !clock_seconds_to_local(seconds, &back))
        return -1;
    // A day 0 passes the walk and lands on the last day of the month
    // before: in January 1980 that is a date the calendar refuses.
    if (back.year < 1980)
        return -1;
    record->sec = wrap16(back.second);
    record->min = wrap16(back.minute);
    record->hour = wrap16(back.hour);
    record->mday = wrap16(back.day);
    record->mon = wrap16(back.month - 1);
    record->year = wrap16(back.year - 1900);
    record->wday = wrap16(back.weekday);
    record->yday = wrap16(back.yearday);
    record->isdst = wrap16(back.dst);
    return seconds;
}

CalendarTime today_calendar_time()
{
    LocalTime now = clock_local_now();
    CalendarTime t = {};
    t.sec = 1;
    t.min = 0;
    t.hour = 0;
    t.mday = wrap16(now.day);
    t.mon = wrap16(now.month - 1);
    t.year = wrap16(now.year - 1900);
    t.isdst = -1;
    return t;
}

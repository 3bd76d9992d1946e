// Today's weekday: a broken-down local time record, normalised and
// converted through the C library's calendar.
#pragma once

#include <cstdint>

// All fields signed 16-bit. mon 0 = January, year counted from 1900,
// wday 0 = Sunday, yday 0 = 1 January, isdst 1 or 0 (ignored on input).
struct CalendarTime {
    int16_t sec;
    int16_t min;
    int16_t hour;
    int16_t mday;
    int16_t mon;
    int16_t year;
    int16_t wday;
    int16_t yday;
    int16_t isdst;
};

extern const char* const day_names[7];

// 1 for a leap year of the Gregorian calendar, else 0.
int is_leap_year(int16_t year);

// Carries each field's overflow into the next larger one (in 16-bit
// arithmetic), converts the local date and time to seconds since 1970
// and back, and replaces all nine fields with the result. Returns the
// seconds count, or -1 with the record left as given when a field is
// negative, a carry overflows a field, or the date falls before 1980.
int64_t make_calendar_time(CalendarTime* record);

// Today at 00:00:01 local time, not yet normalised: wday and yday are
// 0, isdst is -1.
CalendarTime today_calendar_time();

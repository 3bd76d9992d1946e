// The system clock and the local calendar. Every reading goes through
// the C library (clock_gettime, mktime, localtime_r), so the time zone
// follows TZ and a test can set "now" from outside the process.
#pragma once

#include <cstdint>

// A local date and time. month runs 1 to 12, weekday 0 (Sunday) to 6,
// yearday 0 (1 January) to 365; dst is 1 while daylight saving is in
// force, else 0.
struct LocalTime {
    int year;
    int month;
    int day;
    int hour;
    int minute;
    int second;
    int weekday;
    int yearday;
    int dst;
};

// Hundredths of the current second, 0 to 99.
int clock_hundredths();

// Whole seconds since 1970-01-01 00:00:00 UTC.
int64_t clock_seconds();

// Sleeps until the hundredths of the second have moved on, as far as the
// clock read when it starts tells: at most a hundredth. A clock that
// stands still makes it return all the same.
void clock_wait_for_next_hundredth();

// Today's local date and the time now.
LocalTime clock_local_now();

// Reads the time-zone settings (TZ) again.
void clock_reload_time_zone();

// The seconds count of a local date and time, with the zone's offset
// and daylight-saving rule for that moment. False when the C library
// cannot represent it.
bool clock_local_to_seconds(const LocalTime& local, int64_t* seconds);

// The local date and time of a seconds count. False when the C library
// cannot represent it.
bool clock_seconds_to_local(int64_t seconds, LocalTime* local);

// Milliseconds of a clock that only runs forward, from some point in
// the past: for pacing what is shown, never for dates.
int64_t clock_monotonic_ms();

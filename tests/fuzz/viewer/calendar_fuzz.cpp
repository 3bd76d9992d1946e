// The calendar over arbitrary records, in zones with and without
// daylight saving: a failure leaves the record as given; a success
// gives a record in range, dated 1980 or later, whose weekday and day
// of the year match its date, and which converts back to the same
// seconds.
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "fuzz_input.h"
#include "viewer/calendar.h"

namespace {

const char* const zones[] = {"UTC", "Europe/Berlin", "America/New_York", "Australia/Lord_Howe",
                             "America/Santiago", "Asia/Kolkata"};
constexpr int zone_count = sizeof zones / sizeof zones[0];

int16_t take_field(FuzzInput* in)
{
    return static_cast<int16_t>(take_u16(in));
}

bool same(const CalendarTime& a, const CalendarTime& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Weekday and day of the year from the date alone.
void check_date(const CalendarTime& t)
{
    static const int before_month[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    int year = t.year + 1900;
    int yday = before_month[t.mon] + t.mday - 1 + (t.mon > 1 ? is_leap_year(static_cast<int16_t>(year)) : 0);
    FUZZ_CHECK(t.yday == yday);
    // Days from 1 January 1980, a Tuesday.
    long days = 0;
    for (int y = 1980; y < year; y++)
        days += 365 + is_leap_year(static_cast<int16_t>(y));
    days += yday;
    FUZZ_CHECK(t.wday == (2 + days) % 7);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in = {data, size};
    setenv("TZ", zones[take_byte(&in) % zone_count], 1);
    CalendarTime record;
    record.sec = take_field(&in);
    record.min = take_field(&in);
    record.hour = take_field(&in);
    record.mday = take_field(&in);
    record.mon = take_field(&in);
    record.year = take_field(&in);
    record.wday = take_field(&in);
    record.yday = take_field(&in);
    record.isdst = take_field(&in);

    CalendarTime given = record;
    int64_t seconds = make_calendar_time(&record);
    if (seconds == -1) {
        FUZZ_CHECK(same(record, given));
        return 0;
    }
    FUZZ_CHECK(record.sec >= 0 && record.sec <= 59);
    FUZZ_CHECK(record.min >= 0 && record.min <= 59);
    FUZZ_CHECK(record.hour >= 0 && record.hour <= 23);
    FUZZ_CHECK(record.mon >= 0 && record.mon <= 11);
    FUZZ_CHECK(record.year >= 80);
    FUZZ_CHECK(record.mday >= 1 && record.mday <= (record.mon == 1 ? 28 + is_leap_year(static_cast<int16_t>(record.year + 1900)) : 31));
    FUZZ_CHECK(record.isdst == 0 || record.isdst == 1);
    check_date(record);

    CalendarTime again = record;
    FUZZ_CHECK(make_calendar_time(&again) == seconds);
    FUZZ_CHECK(same(again, record));
    return 0;
}

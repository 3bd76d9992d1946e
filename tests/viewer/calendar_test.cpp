/*
 * Checks make_calendar_time(), which normalises a CalendarTime in place and returns its seconds
 * since 1970, or -1 when it refuses, and is_leap_year(). The fixture starts each of its tests in
 * UTC and restores TZ afterwards, because the zone is state shared by the whole process. record()
 * and day() build the inputs, and a test that needs another zone sets it before converting.
 */
#include "viewer/calendar.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// Runs each test in a zone of its choosing and puts TZ back after.
struct CalendarTest : testing::Test {
    // A copy, because a later setenv() may invalidate the pointer that getenv() returned.
    std::string saved;
    // Tells an unset TZ from an empty one, which the C library treats differently; saved is empty
    // in both cases.
    bool had = false;

    void SetUp() override
    {
        const char* tz = std::getenv("TZ");
        had = tz != nullptr;
        saved = tz ? tz : "";
        zone("UTC");
    }
    void TearDown() override
    {
        if (had)
            setenv("TZ", saved.c_str(), 1);
        else
            unsetenv("TZ");
        // Changing the environment does not by itself update the zone the C library has already
        // loaded.
        tzset();
    }
    void zone(const char* tz) { setenv("TZ", tz, 1); }
};

// Months count from 0 and years from 1900, as in struct tm. Fields may be out of range on purpose,
// but must fit in 16 bits to arrive unchanged.
CalendarTime record(int sec, int min, int hour, int mday, int mon, int year)
{
    CalendarTime t = {};
    t.sec = static_cast<int16_t>(sec);
    t.min = static_cast<int16_t>(min);
    t.hour = static_cast<int16_t>(hour);
    t.mday = static_cast<int16_t>(mday);
    t.mon = static_cast<int16_t>(mon);
    t.year = static_cast<int16_t>(year);
    // As in struct tm, a negative value leaves it open whether daylight saving applies; the
    // conversion is expected to replace it with 0 or 1.
    t.isdst = -1;
    return t;
}

// Takes the month and year as people write them: day(2038, 1, 20) gives mon 0 and year 138. The
// time is 00:00:01, which is why the expected second counts end in 1.
CalendarTime day(int year, int month, int mday)
{
    return record(1, 0, 0, mday, month - 1, year - 1900);
}

bool same(const CalendarTime& a, const CalendarTime& b)
{
    return a.sec == b.sec && a.min == b.min && a.hour == b.hour && a.mday == b.mday && a.mon == b.mon &&
           a.year == b.year && a.wday == b.wday && a.yday == b.yday && a.isdst == b.isdst;
}

TEST_F(CalendarTest, should_carry_overflowing_fields_into_a_valid_date)
{
    struct Case {
        CalendarTime in;
        int sec, min, hour, mday, mon, year, wday, yday;
    };
    // In the first case second 60 makes minute 60, then hour 24, then 32 December, so 1 January
    // 2000. Month 25 is two years and month 1, turning year 100 into 102. yday counts from 0: 3
    // March 2001 is 31 + 28 + 2 = 61.
    const Case cases[] = {
        {record(60, 59, 23, 31, 11, 99), 0, 0, 0, 1, 0, 100, 6, 0},   // 2000-01-01, a Saturday
        {record(1, 0, 0, 15, 12, 100), 1, 0, 0, 15, 0, 101, 1, 14},   // mon 12: January 2001
        {record(1, 0, 0, 10, 25, 100), 1, 0, 0, 10, 1, 102, 0, 40},   // mon 25: February 2002
        {record(1, 0, 0, 31, 1, 101), 1, 0, 0, 3, 2, 101, 6, 61},     // 31 February 2001: 3 March
        {record(1, 0, 0, 31, 1, 100), 1, 0, 0, 2, 2, 100, 4, 61},     // 31 February 2000: 2 March
        {record(1, 0, 0, 1, 12, 79), 1, 0, 0, 1, 0, 80, 2, 0},        // 1979 mon 12 is January 1980
        {record(1, 0, 0, 1, 0, 80), 1, 0, 0, 1, 0, 80, 2, 0},         // 1980-01-01, the first day
        {record(0, 0, 48, 30, 11, 99), 0, 0, 0, 1, 0, 100, 6, 0},     // hours into days across a year
    };
    for (const Case& c : cases) {
        CalendarTime t = c.in;
        ASSERT_NE(make_calendar_time(&t), -1);
        EXPECT_EQ(t.sec, c.sec);
        EXPECT_EQ(t.min, c.min);
        EXPECT_EQ(t.hour, c.hour);
        EXPECT_EQ(t.mday, c.mday);
        EXPECT_EQ(t.mon, c.mon);
        EXPECT_EQ(t.year, c.year);
        EXPECT_EQ(t.wday, c.wday) << c.year << "-" << c.mon << "-" << c.mday;
        EXPECT_EQ(t.yday, c.yday);
        EXPECT_EQ(t.isdst, 0);
    }
}

TEST_F(CalendarTest, should_refuse_and_leave_the_record_alone)
{
    // 32767 seconds carry 546 minutes, and 32767 + 546 no longer fits in 16 bits. In the last case
    // 28800 seconds are only eight hours, so day 0 stays on 31 December 1979.
    const CalendarTime cases[] = {
        record(1, -1, 0, 1, 0, 100),     // a negative field
        record(1, 0, 0, 1, 0, 79),       // 1979
        record(1, 0, 0, 31, 11, 79),     // still 1979 at its last day
        record(32767, 32767, 0, 1, 0, 100),   // minutes overflow 16 bits
        record(1, 0, 0, 1, 0, 32767),    // the full year overflows 16 bits
        record(1, 0, 0, 0, 0, 80),       // day 0 of January 1980 is in 1979
        record(3600 * 8, 0, 0, 0, 0, 80),
    };
    for (const CalendarTime& given : cases) {
        CalendarTime t = given;
        // No weekday is 99, so a call that stored its computed weekday before refusing would show
        // up in same().
        t.wday = 99;
        t.yday = 98;
        CalendarTime before = t;
        EXPECT_EQ(make_calendar_time(&t), -1) << t.year << "-" << t.mon << " min " << t.min;
        EXPECT_TRUE(same(t, before));
    }
    for (int mon = 0; mon < 12; mon++) {
        CalendarTime t = record(1, 0, 0, 1, mon, 79);
        EXPECT_EQ(make_calendar_time(&t), -1) << "1979, month " << mon;
    }
}

TEST_F(CalendarTest, should_give_each_date_its_weekday_in_any_zone)
{
    struct Case {
        int year, month, mday;
        const char* name;
    };
    // Several dates are days on which a listed zone changes its clock, such as 2024-03-31 in
    // Berlin. 2038-01-20 lies past the range of signed 32-bit seconds.
    const Case cases[] = {
        {1980, 1, 1, "Tuesday"},   {2000, 2, 29, "Tuesday"},  {2024, 2, 29, "Thursday"},
        {2038, 1, 19, "Tuesday"},  {2038, 1, 20, "Wednesday"}, {2106, 2, 7, "Sunday"},
        {2024, 3, 31, "Sunday"},   {2024, 10, 27, "Sunday"},  {2024, 3, 10, "Sunday"},
        {2024, 11, 3, "Sunday"},   {2018, 11, 4, "Sunday"},   {2018, 11, 3, "Saturday"},
        {2019, 2, 16, "Saturday"}, {2019, 2, 17, "Sunday"},   {2026, 12, 22, "Tuesday"},
    };
    // Kiritimati is 14 hours ahead of UTC, so 00:00:01 there is still the previous day in UTC; a
    // weekday taken from UTC would be wrong. The last entry spells out its own daylight saving
    // rules.
    const char* zones[] = {"UTC", "Europe/Berlin", "America/New_York", "America/Sao_Paulo",
                           "Pacific/Kiritimati", "Pacific/Pago_Pago", "EST5EDT,M3.2.0,M11.1.0"};
    for (const char* z : zones) {
        zone(z);
        for (const Case& c : cases) {
            CalendarTime t = day(c.year, c.month, c.mday);
            ASSERT_NE(make_calendar_time(&t), -1) << z;
            EXPECT_STREQ(day_names[t.wday], c.name) << c.year << "-" << c.month << "-" << c.mday << " in " << z;
            EXPECT_EQ(t.mday, c.mday) << z;
        }
    }
}

TEST_F(CalendarTest, should_keep_the_date_when_local_midnight_does_not_exist)
{
    // Daylight saving began at 00:00 on 2018-11-04 in Sao Paulo: the
    // clock went from 23:59:59 straight to 01:00:00.
    zone("America/Sao_Paulo");
    // 00:00:01 does not exist that day. Read with the old offset of -3 hours it is 03:00:01 UTC,
    // shown as 01:00:01 on the 4th; read with the new offset of -2 it would fall back to 23:00:01
    // on the 3rd.
    CalendarTime t = day(2018, 11, 4);
    int64_t seconds = make_calendar_time(&t);
    ASSERT_NE(seconds, -1);
    EXPECT_EQ(t.mday, 4);
    EXPECT_EQ(t.wday, 0);
    EXPECT_EQ(t.isdst, 1);
    EXPECT_EQ(seconds, 1541300401) << "01:00:01 -02, the first second of that day plus one";
}

TEST_F(CalendarTest, should_return_seconds_since_1970_in_the_zone)
{
    zone("UTC");
    CalendarTime t = day(2038, 1, 20);
    EXPECT_EQ(make_calendar_time(&t), 2147558401LL) << "past the 32-bit range";
    zone("Europe/Berlin");
    // Berlin is an hour ahead of UTC in winter, so the result is 3600 less than the 946684801 that
    // UTC would give.
    t = day(2000, 1, 1);
    EXPECT_EQ(make_calendar_time(&t), 946681201LL);
}

TEST(LeapYear, should_follow_the_gregorian_rule)
{
    // The function takes the full year, not one counted from 1900. 2000 and 2400 divide by 400 and
    // are leap years; 1900, 2100 and 2200 divide only by 100 and are not.
    const int leap[] = {1980, 1996, 2000, 2024, 2400};
    const int common[] = {1981, 1900, 2100, 2023, 2200};
    for (int y : leap)
        EXPECT_EQ(is_leap_year(static_cast<int16_t>(y)), 1) << y;
    for (int y : common)
        EXPECT_EQ(is_leap_year(static_cast<int16_t>(y)), 0) << y;
}

} // namespace

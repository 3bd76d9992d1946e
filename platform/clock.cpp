#include "platform/clock.h"

#include <ctime>

namespace {

LocalTime from_tm(const struct tm& t)
{
    LocalTime local;
    local.year = t.tm_year + 1900;
    local.month = t.tm_mon + 1;
    local.day = t.tm_mday;
    local.hour = t.tm_hour;
    local.minute = t.tm_min;
    local.second = t.tm_sec;
    local.weekday = t.tm_wday;
    local.yearday = t.tm_yday;
    local.dst = t.tm_isdst > 0 ? 1 : 0;
    return local;
}

struct timespec now()
{
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return ts;
}

} // namespace

int clock_hundredths()
{
    return static_cast<int>(now().tv_nsec / 10000000);
}

int64_t clock_seconds()
{
    return static_cast<int64_t>(now().tv_sec);
}

void clock_wait_for_next_hundredth()
{
    constexpr long hundredth_ns = 10000000;
    // A little past the turn, so that the next reading is beyond it.
    constexpr long margin_ns = 100000;
    struct timespec wait = {0, hundredth_ns - now().tv_nsec % hundredth_ns + margin_ns};
    nanosleep(&wait, nullptr);
}

LocalTime clock_local_now()
{
    LocalTime local;
    if (!clock_seconds_to_local(clock_seconds(), &local))
        local = LocalTime{};
    return local;
}

void clock_reload_time_zone()
{
    tzset();
}

bool clock_local_to_seconds(const LocalTime& local, int64_t* seconds)
{
    struct tm t = {};
    t.tm_year = local.year - 1900;
    t.tm_mon = local.month - 1;
    t.tm_mday = local.day;
    t.tm_hour = local.hour;
    t.tm_min = local.minute;
    t.tm_sec = local.second;
    // Let the zone's rule decide whether daylight saving is in force.
    // For a local time that a change skips, glibc counts it with the
    // offset in force before the change, which keeps its date.
    t.tm_isdst = -1;
    time_t result = mktime(&t);
    if (result == static_cast<time_t>(-1))
        return false;
    *seconds = static_cast<int64_t>(result);
    return true;
}

bool clock_seconds_to_local(int64_t seconds, LocalTime* local)
{
    time_t when = static_cast<time_t>(seconds);
    struct tm t;
    if (localtime_r(&when, &t) == nullptr)
        return false;
    *local = from_tm(t);
    return true;
}

int64_t clock_monotonic_ms()
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// The monotonic clock in milliseconds, for the deadlines of the helpers
// that run programs.
#pragma once

#include <time.h>

inline long long now_ms()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
}

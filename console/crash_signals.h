// Whether the console catches the crash signals (SIGSEGV, SIGBUS,
// SIGFPE, SIGILL, SIGTRAP, SIGSYS) to put the terminal right before the
// program ends by them. A build under a sanitizer leaves them to the
// sanitizer, whose own handler reports the crash.
#pragma once

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define CONSOLE_UNDER_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer) || \
    __has_feature(undefined_behavior_sanitizer)
#define CONSOLE_UNDER_SANITIZER 1
#endif
#endif

#if defined(CONSOLE_UNDER_SANITIZER)
constexpr bool console_catches_crash_signals = false;
#else
constexpr bool console_catches_crash_signals = true;
#endif

/*
 * Fills a SYSTEMTIME with the current local date and time, to the millisecond, from one reading of
 * the system clock.
 */
#include "platform/sys/local_time.h"

#include <chrono>
#include <ctime>

void GetLocalTime(SYSTEMTIME* time) {
    if (!time) return;
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // Taken from the same `now` as the seconds, so both halves describe one instant.
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm parts{};
    // The reentrant form, so no shared static result is used between threads.
    localtime_r(&seconds, &parts);
    // tm_year counts from 1900 and tm_mon from 0, so both are shifted; tm_wday already has 0 for
    // Sunday.
    time->wYear = static_cast<WORD>(parts.tm_year + 1900);
    time->wMonth = static_cast<WORD>(parts.tm_mon + 1);
    time->wDayOfWeek = static_cast<WORD>(parts.tm_wday);
    time->wDay = static_cast<WORD>(parts.tm_mday);
    time->wHour = static_cast<WORD>(parts.tm_hour);
    time->wMinute = static_cast<WORD>(parts.tm_min);
    time->wSecond = static_cast<WORD>(parts.tm_sec);
    time->wMilliseconds = static_cast<WORD>(millis);
}

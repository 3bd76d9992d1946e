#include "audit/oversize.h"

#include <cstring>

#include "platform/utf8.h"

AuditLimits audit_limits(ScreenSize screen)
{
    return AuditLimits{static_cast<int16_t>(screen.width - 8), static_cast<int16_t>(screen.height - 6)};
}

namespace {

// The measure of both kinds of data file. The bars are found with
// memchr, and the answer is given as soon as it is certain. Never more
// than a line buffer's worth is measured. A display line no longer in
// bytes than the limit fits in columns too, so in a UTF-8 data file
// only a longer one is measured character by character (none for a
// width limit below zero, which no line fits).
bool oversized(const char* text, AuditLimits limits, bool utf8)
{
    size_t length = strnlen(text, audit_line_buffer_size);
    int count = 1;
    size_t start = 0;
    for (;;) {
        const void* bar = std::memchr(text + start, '|', length - start);
        size_t end = bar ? static_cast<size_t>(static_cast<const char*>(bar) - text) : length;
        auto bytes = static_cast<int64_t>(end - start);
        if (bytes > limits.width_limit &&
            (!utf8 || limits.width_limit < 0 ||
             !utf8_line_fits(text + start, end - start, static_cast<uint64_t>(limits.width_limit))))
            return true;
        if (bar == nullptr)
            break;
        start = end + 1;
        count++;
    }
    return count > limits.height_limit;
}

} // namespace

bool entry_is_oversized(const char* text, AuditLimits limits)
{
    return oversized(text, limits, false);
}

bool entry_is_oversized_utf8(const char* text, AuditLimits limits)
{
    return oversized(text, limits, true);
}

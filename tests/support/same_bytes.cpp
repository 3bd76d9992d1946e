/*
 * Compares two texts and, when they differ, reports both sizes and an excerpt around the first
 * difference.
 */
#include "support/same_bytes.h"

#include <algorithm>

testing::AssertionResult same_bytes(const std::string& got, const std::string& expected)
{
    if (got == expected)
        return testing::AssertionSuccess();
    // The search stops at the shorter length, so a text that is a prefix of the other differs at
    // its own end.
    size_t at = std::mismatch(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(std::min(got.size(), expected.size())),
                              expected.begin())
                    .first -
                got.begin();
    // A difference at byte 100 shows bytes 60 to 139.
    size_t from = at < 40 ? 0 : at - 40;
    return testing::AssertionFailure() << got.size() << " bytes where " << expected.size()
                                       << " were expected, the first difference at byte " << at << ":\n  got      "
                                       << testing::PrintToString(got.substr(from, 80)) << "\n  expected "
                                       << testing::PrintToString(expected.substr(from, 80));
}

#include "sieve/plain_pass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "platform/byte_masks.h"
#include "sieve/judge.h"

namespace {

// One entry of random make: most fit and are stored as written, the
// rest are too wide (often by a byte or two, across a 64-byte edge),
// too tall, or hold a stray CR, a bare LF, a leading bar, a NUL or a
// Ctrl-Z.
std::string random_entry(std::mt19937& random)
{
    unsigned kind = random() % 20;
    std::string text;
    int runs = kind == 0 ? 15 + static_cast<int>(random() % 10) : 1 + static_cast<int>(random() % 3);
    for (int r = 0; r < runs; r++) {
        if (r > 0 || kind == 1)
            text += '|';
        int length = kind == 2 ? 60 + static_cast<int>(random() % 20) : static_cast<int>(random() % 40);
        for (int i = 0; i < length; i++)
            text += static_cast<char>('a' + random() % 26);
    }
    if (kind == 3)
        text.insert(random() % (text.size() + 1), 1, '\r');
    if (kind == 4)
        text.insert(random() % (text.size() + 1), 1, '\0');
    if (kind == 5)
        text.insert(random() % (text.size() + 1), 1, '\x1A');
    text += kind == 6 ? "\n" : "\r\n";
    return text;
}

// An entry that fits 80 x 25 and is stored as written: up to three
// display lines of up to 60 characters.
std::string fitting_entry(std::mt19937& random)
{
    std::string text;
    int runs = 1 + static_cast<int>(random() % 3);
    for (int r = 0; r < runs; r++) {
        if (r > 0)
            text += '|';
        text += std::string(random() % 61, static_cast<char>('a' + r));
    }
    return text + "\r\n";
}

// Whether an entry, as stored, is one the pass may let through, by a
// plain model: its text as a text-mode read gives it fits, and it ends
// in CR LF with no other CR or LF, and holds no Ctrl-Z.
bool fits_and_is_stored_as_written(const std::string& stored, SieveLimits limits)
{
    std::string text;
    for (size_t i = 0; i < stored.size(); i++) {
        char c = stored[i];
        if (c == '\x1A')
            return false;
        bool cr_of_line_end = c == '\r' && i + 2 == stored.size() && stored[i + 1] == '\n';
        bool lf_of_line_end = c == '\n' && i + 1 == stored.size() && i > 0 && stored[i - 1] == '\r';
        if ((c == '\r' && !cr_of_line_end) || (c == '\n' && !lf_of_line_end))
            return false;
        if (c != '\r')
            text += c;
    }
    return !entry_is_bad(text.data(), static_cast<int>(text.size()), limits);
}

// Checks one pass from start on against the model; returns where the
// caller would go on (past the entries passed).
int check_pass(const std::string& data, int start, SieveLimits limits, bool wide)
{
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(data.data());
    int length = static_cast<int>(data.size());
    PlainEntries passed = {0, start};
    int until = pass_plain_entries_with(bytes, length, &passed, limits, wide);
    EXPECT_LE(passed.bytes, length);
    EXPECT_TRUE(until == length || until > passed.bytes) << until << " " << passed.bytes;
    // Every entry passed is one the model lets through, and they are
    // counted.
    int entries = 0;
    for (int at = start; at < passed.bytes;) {
        size_t lf = data.find('\n', static_cast<size_t>(at));
        EXPECT_NE(lf, std::string::npos);
        EXPECT_LT(static_cast<int>(lf), passed.bytes) << "the pass stops at an entry's end";
        std::string entry = data.substr(static_cast<size_t>(at), lf + 1 - static_cast<size_t>(at));
        EXPECT_TRUE(fits_and_is_stored_as_written(entry, limits)) << testing::PrintToString(entry);
        entries++;
        at = static_cast<int>(lf) + 1;
    }
    EXPECT_EQ(passed.count, entries);
    return passed.bytes;
}

TEST(PassPlainEntries, should_pass_only_entries_that_fit_and_are_stored_as_written)
{
    std::mt19937 random(3);
    const ScreenSize screens[] = {{80, 25}, {72, 25}, {73, 6}, {90, 40}, {255, 255}, {80, 5}, {80, 4}};
    for (int round = 0; round < 300; round++) {
        SieveLimits limits = sieve_limits(screens[round % 7]);
        std::string data;
        size_t length = 200 + random() % 4000;
        while (data.size() < length)
            data += random_entry(random);
        data.resize(length);
        // The entries one by one from the start, as the sorting tool
        // goes: a pass, then the entry it stopped before taken exactly.
        for (int at = 0; at < static_cast<int>(data.size());) {
            int narrow = check_pass(data, at, limits, false);
            if (cpu_has_avx2_and_bit_counts()) {
                EXPECT_EQ(check_pass(data, at, limits, true), narrow) << "the AVX2 pass agrees";
            }
            size_t lf = data.find('\n', static_cast<size_t>(narrow));
            if (lf == std::string::npos)
                break;
            at = static_cast<int>(lf) + 1;
        }
    }
}

TEST(PassPlainEntries, should_pass_all_whole_chunks_of_fitting_entries)
{
    if (!byte_masks_built)
        GTEST_SKIP() << "built without the scanners";
    std::mt19937 random(4);
    const SieveLimits limits = sieve_limits(ScreenSize{80, 25});
    for (int round = 0; round < 100; round++) {
        std::string data;
        size_t longest = 0;
        while (data.size() < 5000) {
            std::string entry = fitting_entry(random);
            longest = std::max(longest, entry.size());
            data += entry;
        }
        PlainEntries passed = {0, 0};
        int length = static_cast<int>(data.size());
        int until = pass_plain_entries(reinterpret_cast<const unsigned char*>(data.data()), length, &passed, limits);
        EXPECT_EQ(until, length);
        // Only what follows the last LF of the last whole chunk is left.
        EXPECT_LT(length - passed.bytes, 64 + static_cast<int>(longest));
    }
}

TEST(PassPlainEntries, should_pass_nothing_on_a_screen_narrower_than_a_chunk)
{
    const SieveLimits limits = sieve_limits(ScreenSize{71, 25});
    std::string data;
    for (int i = 0; i < 100; i++)
        data += "short|entry\r\n";
    PlainEntries passed = {0, 0};
    int length = static_cast<int>(data.size());
    EXPECT_EQ(pass_plain_entries(reinterpret_cast<const unsigned char*>(data.data()), length, &passed, limits), length);
    EXPECT_EQ(passed.count, 0);
    EXPECT_EQ(passed.bytes, 0);
}

} // namespace

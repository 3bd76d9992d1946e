/*
 * Checks process_asks_help on single arguments: it is true where '?' is the first or second byte
 * or the whole argument is exactly "--help"; in "ab?" the mark comes third, so the answer is no.
 */
#include "platform/process.h"

#include <gtest/gtest.h>

namespace {

TEST(ProcessAsksHelp, should_take_a_question_mark_first_or_second_or_the_word_help)
{
    const struct {
        const char* argument;
        bool asks;
    } cases[] = {
        {"?", true},       {"/?", true},      {"-?", true},          {"x?", true},
        {"??", true},      {"?x", true},      {"/?more", true},      {"--help", true},
        {"", false},       {"a", false},      {"ab?", false},        {"/", false},
        {"--HELP", false}, {"-help", false},  {"--help2", false},    {"--version", false},
        {"pithies.dat", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(process_asks_help(c.argument), c.asks) << '"' << c.argument << '"';
}

} // namespace

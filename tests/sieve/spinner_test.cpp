// psieve's spinner: the marks it writes, redirected and on a terminal.
#include <gtest/gtest.h>

#include <string>

#include "sieve/spinner.h"

namespace {

// A spinner as it is redirected: every step written as it is made.
Spinner redirected_spinner(char state)
{
    Spinner spinner;
    spinner_start(&spinner);
    spinner.on_terminal = false;
    spinner.state = state;
    return spinner;
}

TEST(AdvanceSpinner, should_turn_the_mark_round_over_the_last_one)
{
    Spinner spinner = redirected_spinner(0);
    testing::internal::CaptureStdout();
    std::string marks;
    for (int i = 0; i < 5; i++) {
        advance_spinner(&spinner);
        marks += spinner.state;
    }
    spinner.state = 'x';
    advance_spinner(&spinner);
    marks += spinner.state;
    spinner_finish(&spinner);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\b-\b\\\b|\b/\b-\b-");
    EXPECT_EQ(marks, "-\\|/--");
}

TEST(AdvanceSpinner, should_make_many_steps_as_the_same_number_of_single_steps_would)
{
    const char starts[] = {0, '-', '\\', '|', '/', 'x'};
    const int counts[] = {0, 1, 2, 3, 4, 5, 127, 128, 129, 300, 1000};
    for (char start : starts) {
        for (int count : counts) {
            Spinner spinner = redirected_spinner(start);
            testing::internal::CaptureStdout();
            for (int i = 0; i < count; i++)
                advance_spinner(&spinner);
            std::string one_by_one = testing::internal::GetCapturedStdout();
            char state_after = spinner.state;

            spinner = redirected_spinner(start);
            testing::internal::CaptureStdout();
            advance_spinner_by(&spinner, count);
            EXPECT_EQ(testing::internal::GetCapturedStdout(), one_by_one) << int{start} << " " << count;
            EXPECT_EQ(spinner.state, state_after) << int{start} << " " << count;
        }
    }
}

// On a terminal only the latest mark is seen, so the marks are painted
// now and then: the first at once, each one the mark of the steps made
// so far, and the last one, once the spinner is finished, the mark of
// all of them.
TEST(AdvanceSpinner, should_paint_on_a_terminal_the_mark_of_the_steps_made_so_far)
{
    const char marks[] = {'-', '\\', '|', '/'};
    for (int steps : {1, 2, 5, 1000, 200000}) {
        for (bool batched : {false, true}) {
            Spinner spinner;
            spinner_start(&spinner);
            spinner.on_terminal = true;
            testing::internal::CaptureStdout();
            // The marks that may be painted after each step: a paint
            // after step k shows marks[(k - 1) % 4].
            int made = 0;
            while (made < steps) {
                int now = batched ? std::min(97, steps - made) : 1;
                if (batched)
                    advance_spinner_by(&spinner, now);
                else
                    advance_spinner(&spinner);
                made += now;
            }
            spinner_finish(&spinner);
            std::string painted = testing::internal::GetCapturedStdout();
            ASSERT_GE(painted.size(), 2u) << steps;
            ASSERT_EQ(painted.size() % 2, 0u) << steps;
            int first_run = batched ? std::min(97, steps) : 1;
            EXPECT_EQ(painted[1], marks[(first_run - 1) % 4]) << "the first mark at once";
            for (size_t i = 0; i < painted.size(); i += 2) {
                EXPECT_EQ(painted[i], '\b') << steps;
                EXPECT_NE(std::string(marks, 4).find(painted[i + 1]), std::string::npos) << steps;
                if (i > 0) {
                    EXPECT_NE(painted[i + 1], painted[i - 1]) << "no mark painted twice in a row";
                }
            }
            EXPECT_EQ(painted.back(), marks[(steps - 1) % 4]) << "the last paint shows the mark of every step";
            EXPECT_LE(painted.size() / 2, static_cast<size_t>(steps)) << "at most one paint a step";
            EXPECT_EQ(spinner.state, marks[(steps - 1) % 4]);
        }
    }
}

} // namespace

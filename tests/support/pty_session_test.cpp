// The pseudo-terminal session itself: typing at a program that does not
// read its terminal ends in a failure of the test rather than a hang.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/pty_session.h"
#include "support/same_bytes.h"

namespace {

const size_t mebibyte = 1 << 20;

TEST(PtySession, should_fail_the_test_when_the_program_never_reads_what_is_typed)
{
    // A terminal in canonical mode throws away what does not fit its
    // line; one in raw mode, as the programs under test set it, makes
    // the writer wait.
    PtySession s;
    ASSERT_TRUE(s.start({"/bin/sh", "-c", "stty raw -echo && printf ready && exec sleep 60"}));
    ASSERT_TRUE(s.wait_for_text("ready")) << framed(s.emulator->screen_text());
    std::string typed = "\x1b[200~" + std::string(mebibyte, 'x');
    testing::TestPartResultArray failures;
    {
        testing::ScopedFakeTestPartResultReporter reporter(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        s.type(typed);
    }
    ASSERT_EQ(failures.size(), 1);
    const testing::TestPartResult& failure = failures.GetTestPartResult(0);
    EXPECT_TRUE(failure.nonfatally_failed());
    std::string message = failure.message();
    EXPECT_NE(message.find("\"\\x1B[200~xxx"), std::string::npos) << message;
    size_t of = message.find(" of " + std::to_string(typed.size()) + " bytes");
    ASSERT_NE(of, std::string::npos) << message;
    size_t number = message.rfind(' ', of - 1) + 1;
    long taken = std::strtol(message.c_str() + number, nullptr, 10);
    EXPECT_GT(taken, 0) << message;
    EXPECT_LT(taken, static_cast<long>(typed.size())) << message;
}

TEST(PtySession, should_take_the_output_of_a_program_that_writes_back_what_is_typed)
{
    PtySession s;
    ASSERT_TRUE(s.start({"/bin/sh", "-c", "stty raw -echo && printf ready && exec head -c 1048576"}));
    ASSERT_TRUE(s.wait_for_text("ready")) << framed(s.emulator->screen_text());
    s.type(std::string(mebibyte, 'x'));
    ASSERT_TRUE(s.wait_for_state(JobState::exited));
    EXPECT_EQ(s.exit_code, 0);
    EXPECT_TRUE(same_bytes(s.output, "ready" + std::string(mebibyte, 'x')));
}

} // namespace

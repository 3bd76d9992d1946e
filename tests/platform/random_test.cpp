/*
 * Seeds a generator afresh for each case and checks its first five draws against fixed numbers.
 * Seed 0 draws 0 and then 346, 130, 10982, 1090, the run that seed 1 starts with.
 */
#include "platform/random.h"

#include <gtest/gtest.h>

namespace {

TEST(RandomGenerator, should_give_the_fixed_sequence_of_each_seed)
{
    struct Case {
        uint16_t seed;
        int draws[5];
    };
    const Case cases[] = {
        {0, {0, 346, 130, 10982, 1090}},
        {1, {346, 130, 10982, 1090, 11656}},
        {12345, {15301, 24996, 10921, 23577, 19316}},
        {65535, {19674, 22826, 13739, 4027, 10529}},
    };
    for (const Case& c : cases) {
        RandomGenerator generator;
        random_seed(&generator, c.seed);
        for (int expected : c.draws)
            EXPECT_EQ(random_next(&generator), expected) << "seed " << c.seed;
    }
}

} // namespace

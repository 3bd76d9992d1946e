// The scanner that passes over the reads of a data file that fit.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "audit/fitting_reads.h"
#include "audit/oversize.h"
#include "platform/byte_masks.h"
#include "support/audit_model.h"

namespace {

const AuditLimits screen_80_by_25 = {72, 19};

TEST(PassFittingReads, should_pass_over_just_the_reads_that_fit_in_one_piece)
{
    if (!byte_masks_built)
        GTEST_SKIP() << "built without the scanners";
    std::mt19937 random(9);
    const AuditLimits limits[] = {screen_80_by_25, {124, 37}, {64, 5}, {63, 19}, {247, 249}, {-7, -5}};
    // Stops before a read known to be oversized, which the caller then
    // reports without measuring it again.
    int given_oversized = 0;
    for (int round = 0; round < 300; round++) {
        std::string bytes = random_file(random, 1000 + random() % 20000);
        for (AuditLimits l : limits) {
            for (bool wide : {false, true}) {
                if (wide && !cpu_has_avx2_and_bit_counts())
                    continue;
                const unsigned char* data = reinterpret_cast<const unsigned char*>(bytes.data());
                int length = static_cast<int>(bytes.size());
                FittingReads passed = pass_fitting_reads_with(data, length, l, wide);
                ASSERT_EQ(fitting_reads_fault(bytes, l, passed), "")
                    << "round " << round << " limits " << l.width_limit << "x" << l.height_limit
                    << (wide ? " wide" : "");
                given_oversized += passed.oversized > 0;
            }
        }
    }
    EXPECT_GT(given_oversized, 100);
}

} // namespace

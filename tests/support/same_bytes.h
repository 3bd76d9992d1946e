// Comparing two long texts, such as a whole output file against its
// model.
#pragma once

#include <gtest/gtest.h>

#include <string>

// Whether got is expected, byte for byte. A difference is reported by
// the sizes, where the first differing byte is and a little of each
// text around it. GoogleTest's own report of a failed EXPECT_EQ on two
// texts of many lines is a line diff whose memory grows with the product
// of their line counts: gigabytes for texts of a few megabytes.
testing::AssertionResult same_bytes(const std::string& got, const std::string& expected);

/*
 * Table tests for reading version strings into major, minor and patch, and for the six comparison
 * operators. Each dot-separated part reads as its leading digits or as zero. Whitespace around
 * parts is ignored, parts past the third are dropped, and values beyond an int saturate at its
 * maximum.
 */
#include "Update/SemanticVersion.h"

#include <gtest/gtest.h>

namespace
{
struct ReadCase
{
    const char* text;
    SemanticVersion expected;
};

class VersionReading : public testing::TestWithParam<ReadCase>
{
};

TEST_P (VersionReading, ReadsLeadingDigitsOfEachPart)
{
    const auto& c = GetParam();
    const auto v = getVersionFromString (c.text);
    // Compared through the expected value's tied(), which must yield major, minor and patch in
    // that order.
    EXPECT_EQ (std::make_tuple (v.major, v.minor, v.patch), c.expected.tied()) << c.text;
}

INSTANTIATE_TEST_SUITE_P (
    UpdateCheck, VersionReading,
    testing::Values (
        ReadCase { "1.1.0", { 1, 1, 0 } },
        ReadCase { "2.0", { 2, 0, 0 } },
        ReadCase { "1.10.3-beta", { 1, 10, 3 } },
        ReadCase { "1.2.3.4", { 1, 2, 3 } },
        ReadCase { "", { 0, 0, 0 } },
        ReadCase { "beta", { 0, 0, 0 } },
        ReadCase { "v1.2.3", { 0, 2, 3 } },
        ReadCase { "1..3", { 1, 0, 3 } },
        ReadCase { " 1.\t2. 3", { 1, 2, 3 } },
        ReadCase { "-1.-2.-3", { 0, 0, 0 } },
        // A quoted part is one token, and not a number.
        ReadCase { "\"1.2\".3", { 0, 3, 0 } },
        // Digits beyond an int must not overflow into a small or negative number.
        ReadCase { "99999999999999999999.1.0", { 2147483647, 1, 0 } },
        ReadCase { "2147483648.0.0", { 2147483647, 0, 0 } },
        ReadCase { "2147483647.0.0", { 2147483647, 0, 0 } }));

struct OrderCase
{
    SemanticVersion a, b;
    int order; // -1: a < b, 0: equal, 1: a > b
};

class VersionOrder : public testing::TestWithParam<OrderCase>
{
};

TEST_P (VersionOrder, AllSixOperatorsAgree)
{
    // Each case fixes one ordering and all six operators must agree with it; e.g. 1.10.0 beats
    // 1.9.9 because minor is compared as a number before patch.
    const auto& [a, b, order] = GetParam();
    EXPECT_EQ (a == b, order == 0);
    EXPECT_EQ (a != b, order != 0);
    EXPECT_EQ (a < b, order < 0);
    EXPECT_EQ (a > b, order > 0);
    EXPECT_EQ (a <= b, order <= 0);
    EXPECT_EQ (a >= b, order >= 0);
}

INSTANTIATE_TEST_SUITE_P (
    UpdateCheck, VersionOrder,
    testing::Values (
        OrderCase { { 1, 1, 0 }, { 1, 1, 0 }, 0 },
        OrderCase { { 1, 1, 0 }, { 1, 2, 0 }, -1 },
        OrderCase { { 1, 10, 0 }, { 1, 9, 9 }, 1 },
        OrderCase { { 1, 9, 9 }, { 2, 0, 0 }, -1 },
        OrderCase { { 1, 1, 1 }, { 1, 1, 0 }, 1 },
        OrderCase { { 0, 0, 0 }, { 0, 0, 1 }, -1 }));
} // namespace

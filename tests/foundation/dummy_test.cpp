/*
 * Links only if ztDummy is defined, and passes when it returns 1.
 */
#include <gtest/gtest.h>
int ztDummy();
TEST(Dummy, Works) { EXPECT_EQ(ztDummy(), 1); }

#include <climits>

#include <gtest/gtest.h>

namespace
{

// A build that is meant to run under AddressSanitizer and
// UndefinedBehaviorSanitizer must be seen to: each of these faults is
// harmless enough to go unnoticed without them, and ends the process with
// the sanitizer's report with them.
TEST(SanitizersDeathTest, AddressSanitizerReportsAUseAfterFree)
{
	EXPECT_DEATH(
	    {
		    volatile char *bytes = new char[1];
		    delete[] bytes;
		    bytes[0] = 'x';
	    },
	    "AddressSanitizer: heap-use-after-free");
}

TEST(SanitizersDeathTest, UndefinedBehaviorSanitizerReportsAnOverflow)
{
	EXPECT_DEATH(
	    {
		    volatile int largest = INT_MAX;
		    volatile int sum = largest + 1;
		    (void)sum;
	    },
	    "signed integer overflow");
}

} // namespace

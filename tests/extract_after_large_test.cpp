#include <cstdint>
#include <string>
#include <utility>

#include <gtest/gtest.h>

std::string extractAfter(std::string str, char key);

namespace
{

// A signed 32-bit index overflows after 2^31 - 1, which is undefined: built
// without optimisation it wraps and the scan stops before the "@" that sits
// just past that index, and the sanitizer build reports the overflow.
TEST(ExtractAfterLarge, ScansPastTwoGibibytes)
{
	const std::size_t pastLastIntIndex = std::size_t{INT32_MAX} + 1;
	std::string str(pastLastIntIndex + 3, 'a');
	str.replace(pastLastIntIndex, 3, "@bc");

	std::string result = extractAfter(std::move(str), '@');

	EXPECT_EQ(result, "@bc");
}

} // namespace

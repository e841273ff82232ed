#include <cstdint>
#include <string>
#include <utility>

#include <gtest/gtest.h>

std::string extractAfter(std::string str, char key);

namespace
{

// The "@" sits just past 2^32, beyond the reach of any 32-bit index. An
// unsigned 32-bit index wraps to 0 before it and scans for ever, which the
// test's CTest timeout turns into a failure in every build. A signed one
// overflows past 2^31 - 1, which is undefined: the sanitizer build reports
// it, while the optimised build may quietly widen the index and pass.
TEST(ExtractAfterLarge, ScansPastFourGibibytes)
{
	const std::size_t pastLast32BitIndex = std::size_t{UINT32_MAX} + 1;
	std::string str(pastLast32BitIndex + 3, 'a');
	str.replace(pastLast32BitIndex, 3, "@bc");

	std::string result = extractAfter(std::move(str), '@');

	EXPECT_EQ(result, "@bc");
}

} // namespace

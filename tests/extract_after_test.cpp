/*
 * Calls extractAfter() directly on a table of byte strings; each row becomes one test that
 * compares the whole result with the expected tail, key included.
 */
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "cases.hpp"

std::string extractAfter(std::string str, char key);

namespace
{

using namespace std::string_literals;

struct ExtractCase {
	// Ends up in the test's name through CaseName, so it must be unique and hold only letters,
	// digits or underscores.
	const char *name;
	std::string str;
	char key;
	std::string expected;
};

std::ostream &operator<<(std::ostream &os, const ExtractCase &c)
{
	return os << testing::PrintToString(c.str) << " key "
	          << testing::PrintToString(c.key);
}

// Rows with zero bytes need the s suffix, as a plain literal converts only up to its first zero.
// In HighByteKeyNotSignFolded, 0x40 differs from the key 0xc0 only in the top bit and must be
// passed over.
const ExtractCase extractCases[] = {
    {"Address", "ab@cd", '@', "@cd"},
    {"KeyFirst", "@ab", '@', "@ab"},
    {"KeyLast", "ab@", '@', "@"},
    {"KeyAlone", "@", '@', "@"},
    {"FirstOfSeveralKeys", "a@b@c", '@', "@b@c"},
    {"NoKey", "abc", '@', ""},
    {"Empty", "", '@', ""},
    {"CaseSensitive", "xAya", 'a', "a"},
    {"OtherKey", "a.b.c", '.', ".b.c"},
    {"ZeroBytesCarried", "a\0b@c\0d"s, '@', "@c\0d"s},
    {"ZeroByteKey", "ab\0cd"s, '\0', "\0cd"s},
    {"HighBytesCarried", "\xc3\xa9@\xc3\xbc\xff", '@', "@\xc3\xbc\xff"},
    {"HighByteKeyNotSignFolded", "a\x40\xc0z", '\xc0', "\xc0z"},
    {"LongerThanSmallBuffer",
     std::string(100, 'a') + "@" + std::string(100, 'b'), '@',
     "@" + std::string(100, 'b')},
};

class ExtractAfter : public testing::TestWithParam<ExtractCase>
{
};

TEST_P(ExtractAfter, ReturnsTailFromFirstKey)
{
	const ExtractCase &c = GetParam();
	EXPECT_EQ(extractAfter(c.str, c.key), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ExtractAfter, testing::ValuesIn(extractCases),
                         CaseName());

} // namespace

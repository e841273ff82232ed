#pragma once

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

// Shows a byte string with C escapes, so that a failure prints zero bytes,
// white space and bytes above 127 readably.
inline std::string printable(const std::string &bytes)
{
	std::string shown = "\"";
	for (char byte : bytes) {
		const auto c = static_cast<unsigned char>(byte);
		if (c == '\\' || c == '"') {
			shown += '\\';
			shown += byte;
		} else if (c >= 0x20 && c < 0x7f) {
			shown += byte;
		} else {
			char escape[5];
			std::snprintf(escape, sizeof escape, "\\x%02x", c);
			shown += escape;
		}
	}
	return shown + "\"";
}

// Shows the start of a long byte string and its length.
inline std::string printableHead(const std::string &bytes)
{
	const std::size_t shown = 40;
	if (bytes.size() <= shown)
		return printable(bytes);
	return printable(bytes.substr(0, shown)) + "... (" +
	       std::to_string(bytes.size()) + " bytes)";
}

// Names each case of a parameterised test after the name in its table row.
struct CaseName {
	template <typename Case>
	std::string
	operator()(const testing::TestParamInfo<Case> &caseInfo) const
	{
		return caseInfo.param.name;
	}
};

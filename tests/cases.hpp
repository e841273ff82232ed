#pragma once

#include <string>

#include <gtest/gtest.h>

// Shows the start of a long byte string, escaped as GoogleTest shows any
// string, and its length.
inline std::string head(const std::string &bytes)
{
	const std::size_t shown = 40;
	if (bytes.size() <= shown)
		return testing::PrintToString(bytes);
	return testing::PrintToString(bytes.substr(0, shown)) + "... (" +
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

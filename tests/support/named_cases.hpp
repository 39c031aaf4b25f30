// Tables of cases as parameterised tests: a case with a `name` gives each
// row its own test name (the name's words joined) and prints as its name in
// listings and failures.
//
//   INSTANTIATE_TEST_SUITE_P(Rows, SomeTest, ::testing::ValuesIn(kCases), test::ByName{});
//
// A test file brings the printer in with `using test::PrintTo;` inside the
// namespace of its case types, where GoogleTest looks for it.

#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

namespace hued::test {

template <typename Case>
concept NamedCase = requires(const Case& c) {
  std::string(c.name);
};

// A test name from a description: its words joined, each starting in upper
// case, everything but letters and digits dropped ("cursor in column 1"
// gives "CursorInColumn1").
std::string TestNameOf(std::string_view description);

// A test name that spells out a short text, symbols included, so that
// texts differing in any character get different names ("|12 " gives
// "Bar12Blank", the empty text "Empty").
std::string TestNameSpelling(std::string_view text);

struct ByName {
  template <NamedCase Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return TestNameOf(info.param.name);
  }
};

template <NamedCase Case>
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

}  // namespace hued::test

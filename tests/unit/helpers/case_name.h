// Names for the cases of a parameterised test, so --gtest_list_tests and a
// failure read as the case: a table's case type has a `name` field, printed
// by its own one-line operator<<, and the table is instantiated with
//   INSTANTIATE_TEST_SUITE_P(Suite, Test, testing::ValuesIn(CASES), CaseName());
#ifndef CASE_NAME_H
#define CASE_NAME_H

#include <gtest/gtest.h>

#include <cctype>
#include <string>

// The case's name with every character but letters and digits made '_', as
// gtest's test names must be.
struct CaseName {
    template <class Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const
    {
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    }
};

#endif

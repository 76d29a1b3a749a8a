#pragma once

#include <gtest/gtest.h>

#include <string>

namespace test {

// Names each row of a parameterised suite by its `name` field, so a failure names its row.
struct CaseName {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& row) const {
        return row.param.name;
    }
};

}  // namespace test

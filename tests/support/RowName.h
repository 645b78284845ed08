#pragma once

#include <gtest/gtest.h>

#include <string>

// Names the rows of a table of cases after their `name` field:
// INSTANTIATE_TEST_SUITE_P(Rows, Suite, testing::Values(…), RowName());
struct RowName {
    template <typename Row>
    std::string operator()(const testing::TestParamInfo<Row>& row) const {
        return row.param.name;
    }
};

// case_name.h: names each row of a table of cases after its `name` field.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace trinero::testing {

struct CaseName {
  template <typename Row>
  std::string operator()(const ::testing::TestParamInfo<Row>& row) const {
    return row.param.name;
  }
};

}  // namespace trinero::testing

#ifndef TREMVALE_TESTING_CASE_NAME_H_
#define TREMVALE_TESTING_CASE_NAME_H_

#include <gtest/gtest.h>

#include <string>

namespace tremvale {

// Names each case of a table of test cases after its `name` field, so that
// a failing case reads as what it is rather than as its index.
struct CaseName {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return std::string(info.param.name);
  }
};

}  // namespace tremvale

#endif  // TREMVALE_TESTING_CASE_NAME_H_

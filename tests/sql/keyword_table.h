// Builds the lexer's keyword table once for a test program, as start-up
// does for tamzo.
#pragma once

#include <gtest/gtest.h>

#include "sql/sql_lexer.h"

namespace test_support {

class KeywordTable : public testing::Environment {
 public:
  void SetUp() override { sql_lexer::init(); }
};

inline testing::Environment* const keyword_table =
    testing::AddGlobalTestEnvironment(new KeywordTable);

}  // namespace test_support

#include "driver/driver.h"

#include <gtest/gtest.h>

#include "driver/error.h"
#include "driver/props.h"

namespace {

TEST(Props, SetReplacesAndMovesTheKeyToTheFront) {
  props::Props p = props::set({}, "a", "1");
  p = props::set(p, "b", "2");
  p = props::set(p, "a", "3");
  EXPECT_EQ(p, (props::Props{{"a", "3"}, {"b", "2"}}));
  ASSERT_NE(props::get(p, "a"), nullptr);
  EXPECT_EQ(*props::get(p, "a"), "3");
  EXPECT_EQ(props::get(p, "A"), nullptr);
}

TEST(Driver, NoparseStatementsBecomeOtherRecordsWithTheirText) {
  props::Props p = props::set({}, "noparse", "");
  std::optional<stmt::Statement> s = driver::parse_one("WHATEVER ;( 'x", p);
  ASSERT_TRUE(s);
  EXPECT_TRUE(std::holds_alternative<stmt::Other>(s->kind));
  EXPECT_TRUE(s->schema.empty());
  EXPECT_TRUE(s->params.empty());
  EXPECT_EQ(*props::get(s->props, "sql"), "WHATEVER ;( 'x");
  EXPECT_EQ(*props::get(s->props, "noparse"), "");
}

TEST(Driver, DescriptionsEscapeTheirTextArguments) {
  EXPECT_EQ(error::Failure("abc").description(), "Failure(\"abc\")");
  EXPECT_EQ(error::Failure("a\"b\\c\n\t\r\b\x01\xff").description(),
            "Failure(\"a\\\"b\\\\c\\n\\t\\r\\b\\001\\255\")");
  EXPECT_EQ(error::NotFound().description(), "Not_found");
}

TEST(Driver, MissingFileIsReportedAndNotRun) {
  testing::internal::CaptureStderr();
  bool ran = false;
  EXPECT_FALSE(driver::with_channel("/nonexistent/x.sql", [&](std::FILE*) { ran = true; }));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "cannot open file : /nonexistent/x.sql\n");
  EXPECT_FALSE(ran);
}

}  // namespace

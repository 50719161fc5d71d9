// Typing and the debug rendering of expression trees, on trees built
// directly.
#include "schema/syntax.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

namespace {

using sql::Type;

syntax::Expr unnamed(std::size_t start) { return syntax::param(sql::ParamId{std::nullopt, {start, start + 1}}); }

std::vector<syntax::Expr> args(syntax::Expr a, syntax::Expr b) {
  std::vector<syntax::Expr> v;
  v.push_back(std::move(a));
  v.push_back(std::move(b));
  return v;
}

// The lines a trace shows for `e`, typed over no sources.
std::vector<std::string> traced(const syntax::Expr& e) {
  std::vector<std::string> lines;
  syntax::Trace trace([&](std::string_view text) { lines.emplace_back(text); });
  sql::Params params;
  syntax::get_params({}, {}, e, params, &trace);
  return lines;
}

// An expression and the typed line its trace shows.
struct TypedCase {
  syntax::Expr expr;
  const char* typed;
};

void expect_typed(std::span<const TypedCase> cases) {
  for (const TypedCase& c : cases) {
    std::vector<std::string> lines = traced(c.expr);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], std::string(c.typed) + "\n");
  }
}

TEST(Syntax, PlaceholdersTakeTheCommonTypeOfTheirSiblings) {
  const TypedCase cases[] = {
      {syntax::func({Type::Bool, false}, args(syntax::value(Type::Int), unnamed(5))),
       "`Func ((Bool, false), [`Value Int; `Param ((None, (5, 6)), Int)])"},
      {syntax::func({Type::Bool, false}, args(unnamed(0), unnamed(4))),
       "`Func ((Bool, false), [`Param ((None, (0, 1)), Any); `Param ((None, (4, 5)), Any)])"},
      {syntax::func({Type::Any, false}, args(unnamed(9), syntax::value(Type::Int))),
       "`Func ((Int, false), [`Param ((None, (9, 10)), Int); `Value Int])"},
      {syntax::func({Type::Any, false}, args(syntax::value(Type::Text), syntax::value(Type::Int))),
       "`Func ((Any, false), [`Value Text; `Value Int])"},
      // Without placeholders too, a call of Any shows the type it took.
      {syntax::func({Type::Any, false}, args(syntax::value(Type::Float), syntax::value(Type::Float))),
       "`Func ((Float, false), [`Value Float; `Value Float])"},
      // An inner call of type Any gives its parent nothing to go by.
      {syntax::func({Type::Bool, false},
                    args(syntax::value(Type::Int),
                         syntax::func({Type::Any, false}, args(unnamed(20), unnamed(23))))),
       "`Func ((Bool, false), [`Value Int;\n                       `Func ((Any, false), "
       "[`Param ((None, (20, 21)), Any); `Param ((None, (23, 24)), Any)])])"},
  };
  expect_typed(cases);
}

// Aggregates and arithmetic: the type follows the arguments by the rule of
// the descriptor, which the resolved tree still shows as its result; the
// placeholders take the common type as for any other call.
TEST(Syntax, TypingRulesDeriveTheTypeFromTheArguments) {
  const syntax::Descriptor common{.result = Type::Int, .aggregate = true, .typing = syntax::Typing::Common};
  const syntax::Descriptor promoted{.result = Type::Int, .typing = syntax::Typing::Promoted};
  const TypedCase cases[] = {
      {syntax::func(common, args(syntax::value(Type::Datetime), unnamed(4))),
       "`Func ((Datetime, true), [`Value Datetime; `Param ((None, (4, 5)), Datetime)])"},
      // No known type, or none in common: the descriptor's result.
      {syntax::func(common, args(unnamed(4), unnamed(7))),
       "`Func ((Int, true), [`Param ((None, (4, 5)), Any); `Param ((None, (7, 8)), Any)])"},
      {syntax::func(common, args(syntax::value(Type::Text), syntax::value(Type::Float))),
       "`Func ((Int, true), [`Value Text; `Value Float])"},
      // One Float operand is enough; placeholders still need the common type.
      {syntax::func(promoted, args(syntax::value(Type::Int), syntax::value(Type::Float))),
       "`Func ((Float, false), [`Value Int; `Value Float])"},
      {syntax::func(promoted, args(unnamed(0), syntax::value(Type::Float))),
       "`Func ((Float, false), [`Param ((None, (0, 1)), Float); `Value Float])"},
      {syntax::func(promoted, args(syntax::value(Type::Any), syntax::value(Type::Text))),
       "`Func ((Int, false), [`Value Any; `Value Text])"},
      // A Float from below promotes the call above it.
      {syntax::func(promoted, args(syntax::func(promoted, args(syntax::value(Type::Float), unnamed(3))),
                                   unnamed(9))),
       "`Func ((Float, false), [`Func ((Float, false), [`Value Float; `Param ((None, (3, 4)), Float)]);\n"
       "                        `Param ((None, (9, 10)), Float)])"},
  };
  expect_typed(cases);
  EXPECT_EQ(traced(cases[0].expr)[0],
            "`Func ((Int, true), [`Value Datetime; `Param ((None, (4, 5)), Any)])\n");
}

TEST(Syntax, TheTraceShowsTheTreeBeforeAndAfterTypingAndAnEmptyLine) {
  syntax::Expr e = syntax::func({Type::Any, false}, args(unnamed(13), syntax::value(Type::Text)));
  EXPECT_EQ(traced(e), (std::vector<std::string>{
                           "`Func ((Any, false), [`Param ((None, (13, 14)), Any); `Value Text])\n",
                           "`Func ((Text, false), [`Param ((None, (13, 14)), Text); `Value Text])\n",
                           "\n"}));
}

TEST(Syntax, NestingBeyondTheLimitFails) {
  syntax::Expr e = syntax::value(Type::Int);
  for (int i = 1; i < syntax::max_depth; ++i) e = syntax::nested(std::move(e));
  e = syntax::func({Type::Int, false}, args(std::move(e), syntax::value(Type::Int)));
  EXPECT_THROW(syntax::nested(std::move(e)), error::Failure);
}

}  // namespace

// FROM-clause joins over many sources: the joined schema and the lookup of
// sources by name stay what the plain definitions give, however long the
// chain.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "schema/ra.h"
#include "schema/syntax.h"

namespace {

using sql::Type;

syntax::Source source(std::string_view name, ra::Schema columns) {
  return syntax::Source{syntax::SourceTable(name, std::move(columns)), {}};
}

// Random chains of cross, natural and USING (id) joins over tables whose
// columns share names (in either case) and sometimes types, long enough to
// pass the joined-column count from which natural joins use an index: each
// gives the schema that folding the schema algebra gives, or fails where
// that fails.
TEST(Join, LongChainsGiveTheFoldOfTheSchemaAlgebra) {
  const std::string shared[] = {"a", "b", "c"};  // names that several tables use
  std::vector<std::string> aliases;
  for (int i = 0; i < 100; ++i) aliases.push_back("t" + std::to_string(i));
  std::mt19937 random(11);
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  // A few columns of shared or own names, and the key "id" among them when
  // `keyed`.
  auto table = [&](std::size_t k, bool keyed) {
    ra::Schema s;
    for (std::size_t n = 1 + pick(3); n > 0; --n)
      s.push_back({pick(3) == 0 ? shared[pick(3)] : "own" + std::to_string(k) + "_" + std::to_string(n),
                   pick(4) ? Type::Int : Type::Text});
    if (keyed) s.insert(s.begin() + pick(s.size() + 1), {pick(2) ? "id" : "ID", Type::Int});
    return s;
  };
  for (int chain = 0; chain < 300; ++chain) {
    ra::Schema first = table(0, true), expected = first;
    std::vector<syntax::Join> joins;
    bool fails = false;
    for (std::size_t k = 1, length = 10 + pick(80); k <= length && !fails; ++k) {
      const std::size_t kind = pick(8);  // natural, USING or a cross join that may repeat the key
      ra::Schema t = table(k, kind < 5 || pick(8) == 0);
      syntax::JoinCond cond = syntax::Cross{};
      try {
        if (kind < 4) {
          cond = syntax::Natural{};
          expected = ra::schema::natural(expected, t);
        } else if (kind == 4) {
          cond = syntax::Using{{"id"}};
          expected = ra::schema::join_using({"id"}, expected, t);
        } else {
          expected = ra::schema::cross(expected, t);
        }
      } catch (const ra::schema::Error&) {
        fails = true;
      }
      joins.push_back({source(aliases[k], std::move(t)), std::move(cond)});
    }
    if (fails) {
      EXPECT_THROW(syntax::join(source("t0", first), std::move(joins), nullptr), ra::schema::Error)
          << chain;
    } else {
      EXPECT_EQ(syntax::join(source("t0", first), std::move(joins), nullptr).schema(), expected)
          << chain;
    }
  }
}

// What a join gives: its schema, or the failure's description.
template <class F>
std::string outcome(F&& f) {
  try {
    return ra::schema::to_string(f());
  } catch (const ra::schema::Error& e) {
    return e.description();
  }
}

// Over more columns than natural and USING joins scan, each gives what the
// schema algebra gives, whether or not the columns in common come first,
// with namesakes of other types or in another case, and fails as it fails.
TEST(Join, NaturalAndUsingOverManyColumnsAgreeWithTheAlgebra) {
  std::vector<std::string> own;
  for (int i = 0; i < 40; ++i) own.push_back("w" + std::to_string(i));
  // 40 columns, with `extra` put at their places.
  auto wide = [&](std::vector<std::pair<std::size_t, ra::Attr>> extra) {
    ra::Schema s;
    for (const std::string& n : own) s.push_back({n, Type::Int});
    for (auto& [at, a] : extra) s.insert(s.begin() + static_cast<std::ptrdiff_t>(at), a);
    return s;
  };
  const ra::Attr id{"id", Type::Int}, ID{"ID", Type::Int}, id_text{"id", Type::Text}, x{"x", Type::Text};
  const std::vector<std::string> by_id = {"id"}, by_id_w0 = {"id", "w0"}, by_w0_id = {"w0", "id"};
  struct Case {
    ra::Schema left, right;
    const std::vector<std::string>* using_names;  // null: a natural join
  };
  const Case cases[] = {
      {wide({{0, id}}), {ID, x}, nullptr},
      {wide({{20, id}}), {x, id}, nullptr},
      {wide({{0, id}, {41, id_text}}), {id, x}, nullptr},
      {wide({{0, id}, {1, id}}), {id, x}, nullptr},
      {wide({{0, id}}), {{"w0", Type::Int}, id}, nullptr},
      {wide({}), {x}, nullptr},
      // Two columns of `right` match one of `left`.
      {wide({{0, id}, {2, {"a", Type::Int}}}), {id, ID, {"a", Type::Int}}, nullptr},
      {wide({{0, id}}), {x, ID}, &by_id},
      {wide({{20, id}}), {id, x}, &by_id},
      {wide({{0, id}, {41, ID}}), {id}, &by_id},
      {wide({{0, id}}), {id_text}, &by_id},
      {wide({{0, id}}), {x}, &by_id},
      {wide({{0, id}}), {{"W0", Type::Int}, id, x}, &by_id_w0},
      {wide({{0, id}}), {{"w0", Type::Int}, id}, &by_w0_id},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    syntax::JoinCond cond = c.using_names ? syntax::JoinCond(syntax::Using{*c.using_names})
                                          : syntax::JoinCond(syntax::Natural{});
    std::vector<syntax::Join> joins;
    joins.push_back({source("r", c.right), std::move(cond)});
    std::string expected = outcome([&] {
      return c.using_names ? ra::schema::join_using(*c.using_names, c.left, c.right)
                           : ra::schema::natural(c.left, c.right);
    });
    EXPECT_EQ(outcome([&] { return syntax::join(source("l", c.left), std::move(joins), nullptr).schema(); }),
              expected)
        << i;
  }
}

// An ON condition resolves its names as over all the joined columns,
// whether they are few and read in the sources or more than are scanned:
// the one column of a name, qualified or not, named once or twice, a name
// that two columns have or none has, TRUE where no column has that name.
TEST(Join, OnConditionsResolveAsOverAllColumns) {
  for (int width : {6, 40}) {
    SCOPED_TRACE(width);
    ra::Schema left = {{"id", Type::Int}};
    for (int i = 0; i < width; ++i) left.push_back({"w" + std::to_string(i), i == 5 ? Type::Text : Type::Int});
    struct Case {
      std::string_view name;
      std::optional<std::string_view> qualifier;
      std::string typed;  // the placeholder's type, or the failure
      bool twice = false;  // the column is named again beside the placeholder
    };
    const Case cases[] = {
        {"W5", std::nullopt, "Text"},
        {"w5", std::nullopt, "Text", true},
        {"w5", "l", "Text"},
        {"x", std::nullopt, "Float"},
        {"true", std::nullopt, "Bool"},
        {"id", std::nullopt, "RA.Schema.Error(_, \"duplicate attribute : id\")"},
        {"nosuch", std::nullopt, "RA.Schema.Error(_, \"missing attribute : nosuch\")"},
    };
    for (const Case& c : cases) {
      std::vector<syntax::Expr> args;
      args.push_back(syntax::column(c.name, c.qualifier));
      if (c.twice) args.push_back(syntax::column(c.name, c.qualifier));
      args.push_back(syntax::param(sql::ParamId{std::nullopt, {0, 1}}));
      std::vector<syntax::Join> joins;
      joins.push_back({source("r", {{"id", Type::Int}, {"x", Type::Float}}),
                       syntax::Search{syntax::func({Type::Bool, false}, std::move(args))}});
      std::string typed;
      try {
        syntax::Joined j = syntax::join(source("l", left), std::move(joins), nullptr);
        typed = sql::to_string(j.params.at(0).type);
      } catch (const ra::schema::Error& e) {
        typed = e.description();
      }
      EXPECT_EQ(typed, c.typed) << c.name;
    }
  }
}

// A chain of tables that share a key: each natural join keeps the key in
// front and adds the table's own column.
TEST(Join, NaturalChainOverASharedKey) {
  std::vector<syntax::Join> joins;
  ra::Schema expected = {{"id", Type::Int}, {"c0", Type::Text}};
  std::vector<std::string> own;
  for (int i = 0; i < 100; ++i) own.push_back("c" + std::to_string(i));
  for (int i = 1; i < 100; ++i) {
    joins.push_back({source(own[i], {{"ID", Type::Int}, {own[i], Type::Text}}), syntax::Natural{}});
    expected.push_back({own[i], Type::Text});
  }
  EXPECT_EQ(syntax::join(source("c0", {{"id", Type::Int}, {"c0", Type::Text}}), std::move(joins), nullptr)
                .schema(),
            expected);
}

TEST(Join, SourcesAreFoundByNameTheFirstOfEachName) {
  std::vector<std::string> names;
  for (int i = 0; i < 40; ++i) names.push_back("s" + std::to_string(i));
  syntax::Sources sources;
  for (const std::string& n : names) sources.emplace_back(n, ra::Schema{{n, Type::Int}});
  sources.emplace_back("S5", ra::Schema{{"later", Type::Int}});
  ASSERT_NE(sources.named("s5"), nullptr);
  EXPECT_EQ(sources.named("S5")->schema().front().name, "s5");
  EXPECT_EQ(sources.named("s39"), &sources[39]);
  EXPECT_EQ(sources.named("nosuch"), nullptr);
  // Sources added after a lookup are found too; a move takes the sources
  // along, and the ones moved from can be filled again.
  sources.emplace_back("late", ra::Schema{});
  EXPECT_EQ(sources.named("LATE"), &sources.back());
  syntax::Sources moved = std::move(sources);
  EXPECT_EQ(moved.named("late"), &moved.back());
  sources.clear();
  for (const std::string& n : names) sources.emplace_back(n, ra::Schema{});
  EXPECT_EQ(sources.named("s30"), &sources[30]);
}

}  // namespace

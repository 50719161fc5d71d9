// FROM-clause joins over many sources: the joined schema and the lookup of
// sources by name stay what the plain definitions give, however long the
// chain.
#include <gtest/gtest.h>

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
  // Sources added after a lookup are found too.
  sources.emplace_back("late", ra::Schema{});
  EXPECT_EQ(sources.named("LATE"), &sources.back());
}

}  // namespace

// The table registry: order, lookups by name whatever its case, and failures
// that leave it unchanged.
#include "schema/tables.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

ra::Table table(std::string name, std::initializer_list<const char*> columns) {
  ra::Table t{std::move(name), {}};
  for (const char* c : columns) t.schema.push_back(ra::attr(c, sql::Type::Int));
  return t;
}

std::string message_of(const std::function<void()>& f) {
  try {
    f();
  } catch (const error::Exception& e) {
    return e.description();
  }
  return "";
}

class Tables : public testing::Test {
 protected:
  tables::Registry registry;
};

TEST_F(Tables, PrintListsTheNewestFirst) {
  for (const char* n : {"a", "b", "c"}) registry.add(table(n, {"x"}));
  registry.drop("b");
  testing::internal::CaptureStdout();
  registry.print();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "(\"c\", [{name =\"x\"; domain =Int}])\n(\"a\", [{name =\"x\"; domain =Int}])\n");
}

// Names match whatever the case of their ASCII letters, and keep the
// spelling they were registered with.
TEST_F(Tables, NamesMatchWhateverTheCaseOfTheirLetters) {
  registry.add(table("Test", {"id"}));
  for (const char* spelling : {"Test", "test", "TEST", "tEsT"}) {
    SCOPED_TRACE(spelling);
    EXPECT_TRUE(registry.exists(spelling));
    EXPECT_EQ(registry.get(spelling).name, "Test");
  }
  // Only ASCII letters fold: the bytes of a UTF-8 letter match only themselves.
  registry.add(table("t\xc3\xa9st", {}));
  EXPECT_TRUE(registry.exists("T\xc3\xa9ST"));
  EXPECT_FALSE(registry.exists("T\xc3\x89ST"));
  EXPECT_EQ(message_of([&] { registry.add(table("tEST", {"x"})); }), "Failure(\"table tEST already exists\")");
  EXPECT_EQ(message_of([&] { registry.get("Tests"); }), "Failure(\"no such table Tests\")");
  registry.drop("TEST");
  EXPECT_FALSE(registry.exists("Test"));
  EXPECT_TRUE(registry.exists("t\xc3\xa9st"));
  EXPECT_EQ(message_of([] { tables::get_from({table("t", {})}, "test"); }), "Failure(\"no such table test\")");
  EXPECT_EQ(tables::get_from({table("t", {"a"}), table("T", {"b"})}, "T").schema.front().name, "a");
}

TEST_F(Tables, FailedChangesLeaveTheRegistryAlone) {
  registry.add(table("t", {"i", "j"}));
  EXPECT_EQ(message_of([&] { registry.add(table("t", {"k"})); }), "Failure(\"table t already exists\")");
  EXPECT_EQ(message_of([&] { registry.drop("u"); }), "Failure(\"no such table u\")");
  EXPECT_EQ(message_of([&] { registry.alter_add("t", ra::attr("i", sql::Type::Text), {}); }),
            "RA.Schema.Error(_, \"Already has column i\")");
  EXPECT_EQ(message_of([&] { registry.alter_drop("t", "x"); }), "RA.Schema.Error(_, \"missing attribute : x\")");
  EXPECT_EQ(registry.get_schema("t"), table("t", {"i", "j"}).schema);
  registry.alter_add("nosuch", ra::attr("c", sql::Type::Int), {});  // nothing to alter, no failure
}

TEST_F(Tables, AlterChangesOneTableInPlace) {
  registry.add(table("a", {"i"}));
  registry.add(table("b", {"i", "j", "k"}));
  registry.alter_add("b", ra::attr("c", sql::Type::Int), {ra::schema::Position::Kind::After, "j"});
  registry.alter_drop("b", "i");
  EXPECT_EQ(registry.get_schema("b"), table("b", {"j", "c", "k"}).schema);
  EXPECT_EQ(registry.get_schema("a"), table("a", {"i"}).schema);
}

// The registry knows which tables have distinct column names, "" counting
// as a name, through every change of their columns; their lookups stop at
// the first namesake, the others go on to find a second.
TEST_F(Tables, KnowWhetherColumnNamesAreDistinct) {
  struct Case {
    const char* name;
    std::initializer_list<const char*> columns;
    bool distinct;
  };
  for (const Case& c : std::initializer_list<Case>{{"plain", {"a", "b", "c"}, true},
                                                   {"cased", {"a", "B", "A"}, false},
                                                   {"unnamed", {"", "x", ""}, false},
                                                   {"one_unnamed", {"", "x"}, true},
                                                   {"empty", {}, true}}) {
    SCOPED_TRACE(c.name);
    registry.add(table(c.name, c.columns));
    EXPECT_EQ(registry.get(c.name).distinct, c.distinct);
  }
  EXPECT_EQ(message_of([&] { ra::schema::find(registry.get("cased"), "a"); }),
            "RA.Schema.Error(_, \"duplicate attribute : a\")");
  EXPECT_EQ(message_of([&] { ra::schema::find(registry.get("unnamed"), ""); }),
            "RA.Schema.Error(_, \"duplicate attribute : \")");
  registry.alter_add("plain", ra::attr("d", sql::Type::Text), {ra::schema::Position::Kind::First, ""});
  registry.alter_rename("plain", "B", "e");
  registry.alter_drop("plain", "a");
  const ra::Table& plain = registry.get("plain");
  EXPECT_TRUE(plain.distinct);
  EXPECT_EQ(ra::schema::find(plain, "D"), ra::attr("d", sql::Type::Text));
  EXPECT_EQ(ra::schema::find(plain, "e").name, "e");
  EXPECT_EQ(message_of([&] { ra::schema::find(plain, "b"); }), "RA.Schema.Error(_, \"missing attribute : b\")");
}

TEST_F(Tables, DroppedNamesCanBeDefinedAgain) {
  registry.add(table("t", {"i"}));
  registry.drop("t");
  EXPECT_FALSE(registry.exists("t"));
  registry.add(table("t", {"j"}));
  EXPECT_EQ(registry.get_schema("t"), table("t", {"j"}).schema);
  registry.reset();
  EXPECT_EQ(message_of([&] { registry.check("t"); }), "Failure(\"no such table t\")");
}

// Many tables: each lookup goes through the index, and order stays intact.
TEST_F(Tables, ManyTablesKeepTheirOrder) {
  for (int i = 0; i < 1000; ++i) registry.add(table("t" + std::to_string(i), {"x"}));
  for (int i = 0; i < 1000; i += 2) registry.drop("t" + std::to_string(i));
  testing::internal::CaptureStdout();
  registry.print();
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.substr(0, 6), "(\"t999");
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 500);
  // Dropping a table leaves every other one found, wherever its probe runs.
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(registry.exists("T" + std::to_string(i)), i % 2 == 1) << i;
}

// Dropping and defining the same names again and again reuses the index
// without losing or duplicating entries.
TEST_F(Tables, NamesDroppedAndDefinedAgainManyTimes) {
  for (int round = 0; round < 50; ++round) {
    for (int i = 0; i < 40; ++i) registry.add(table("t" + std::to_string(i), {"x"}));
    for (int i = 0; i < 40; ++i) registry.drop("t" + std::to_string(i));
  }
  registry.add(table("t7", {"y"}));
  EXPECT_EQ(registry.get_schema("t7"), table("t7", {"y"}).schema);
  EXPECT_FALSE(registry.exists("t8"));
}

}  // namespace

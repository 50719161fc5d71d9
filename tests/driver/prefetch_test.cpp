// Parsing ahead on worker threads gives what parsing one statement after the
// other gives: the same records, the same diagnostics, in the same order.
#include "driver/prefetch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "driver/driver.h"
#include "driver/error.h"
#include "gen/gen.h"
#include "schema/tables.h"
#include "../sql/keyword_table.h"

namespace {

using prefetch::Effect;

TEST(Prefetch, TheFirstKeywordTellsWhatAStatementDoesToTheRegistry) {
  const std::pair<const char*, Effect> cases[] = {
      {"SELECT 1", Effect::Reads},
      {"insert into t values (1)", Effect::Reads},
      {"Replace into t values (1)", Effect::Reads},
      {"UPDATE t SET a = 1", Effect::Reads},
      {"delete from t", Effect::Reads},
      {"-- note\n  /* more */ select 1", Effect::Reads},
      {"CREATE TABLE t (a INT)", Effect::Adds},
      {"create index i on t (a)", Effect::Adds},
      {"DROP TABLE t", Effect::Changes},
      {"ALTER TABLE t ADD b INT", Effect::Changes},
      {"selected", Effect::Changes},
      {"/* never closed select", Effect::Changes},
      {"", Effect::Changes},
  };
  for (const auto& [text, effect] : cases) EXPECT_EQ(prefetch::effect_of(text), effect) << text;
}

// Statements whose outcome depends on the registry as the statements before
// them left it, repeated under fresh names so that the workers run ahead.
std::vector<std::string> registry_script() {
  std::vector<std::string> texts;
  for (int i = 0; i < 150; ++i) {
    std::string t = "t" + std::to_string(i);
    for (const std::string& text : {
             "SELECT a FROM " + t,  // before the table exists
             "CREATE TABLE " + t + " (a INT, b TEXT)",
             "SELECT a, b FROM " + t + " WHERE a = ?",
             "SELECT c FROM " + t,     // before the column exists
             "ALTER TABLE " + t + " ADD c TEXT",
             "SELECT c FROM " + t,
             "INSERT INTO " + t + " VALUES",
             std::string("SELEC oops"),
             "DROP TABLE " + t,
             "UPDATE " + t + " SET a = 1",  // after it is gone
             "CREATE TABLE " + t + " (d BLOB)",
             "SELECT d FROM " + t,
         })
      texts.push_back(text);
  }
  return texts;
}

std::optional<stmt::Statement> parse(const splitter::Piece& p) {
  return driver::parse_one(p.text, p.props);
}

// One line for a record and the number it was delivered as.
std::string describe(std::size_t index, const stmt::Statement& s) {
  std::string line = "#" + std::to_string(index) + " " + stmt::kind_to_string(s.kind) + " " +
                     stmt::params_to_string(s.params) + " " + *props::get(s.props, "sql");
  std::replace(line.begin(), line.end(), '\n', ' ');
  return line;
}

void show(const stmt::Statement& s, std::size_t index) { error::log(describe(index, s)); }

// What the generator sees, on standard error: each record as it arrives,
// between the diagnostics of the statements it passes.
std::string one_after_another(const std::vector<std::string>& texts) {
  tables::reset();
  testing::internal::CaptureStderr();
  std::size_t index = 0;
  for (const std::string& text : texts)
    if (std::optional<stmt::Statement> s = parse({text, {}})) show(*s, index++);
  return testing::internal::GetCapturedStderr();
}

prefetch::Prefetch::Source source_of(const std::vector<std::string>& texts, std::size_t& read) {
  return [&texts, &read](splitter::Piece& into) {
    if (read == texts.size()) return false;
    into = {texts[read++], {}};
    return true;
  };
}

// The three ways a generator reads the statements.
enum class Reading { OneByOne, Rendered, All };

std::string ahead(const std::vector<std::string>& texts, unsigned workers, Reading reading) {
  tables::reset();
  std::size_t read = 0;
  testing::internal::CaptureStderr();
  {
    prefetch::Prefetch p(source_of(texts, read), parse, workers);
    if (reading == Reading::All) {
      std::vector<stmt::Statement> all = p.take_all();
      for (std::size_t i = 0; i < all.size(); ++i) show(all[i], i);
    } else if (reading == Reading::Rendered) {
      gen::Statements::Render render = [](std::size_t index, const stmt::Statement& s,
                                          std::string& out) { out += describe(index, s); };
      for (std::string out; p.next_rendered(render, out); out.clear()) error::log(out);
    } else {
      std::size_t index = 0;
      while (std::optional<stmt::Statement> s = p.next()) show(*s, index++);
    }
  }
  return testing::internal::GetCapturedStderr();
}

TEST(Prefetch, GivesWhatParsingOneAfterAnotherGives) {
  std::vector<std::string> texts = registry_script();
  std::string expected = one_after_another(texts);
  ASSERT_NE(expected.find("no such table t0"), std::string::npos);
  ASSERT_NE(expected.find("Sql_parser.Error"), std::string::npos);
  for (unsigned workers : {0u, 1u, 3u, 8u}) {
    for (Reading reading : {Reading::OneByOne, Reading::Rendered}) {
      EXPECT_EQ(ahead(texts, workers, reading), expected)
          << workers << " workers, reading " << static_cast<int>(reading);
    }
  }
  // Taken all at once: the same diagnostics, then the same records.
  auto records_last = [](const std::string& log) {
    std::string diagnostics, records;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) (line[0] == '#' ? records : diagnostics) += line + "\n";
    return diagnostics + records;
  };
  EXPECT_EQ(ahead(texts, 3, Reading::All), records_last(expected));
  tables::reset();
}

// A table added while reading one input is seen by the statements of the
// next one.
TEST(Prefetch, LaterInputsSeeTheTablesOfEarlierOnes) {
  std::vector<std::string> first = {"CREATE TABLE kept (a INT)"};
  std::vector<std::string> second = {"SELECT a FROM kept"};
  tables::reset();
  for (const std::vector<std::string>* texts : {&first, &second}) {
    std::size_t read = 0;
    prefetch::Prefetch p(source_of(*texts, read), parse, 4);
    EXPECT_TRUE(p.next());
    EXPECT_FALSE(p.next());
  }
  tables::reset();
}

// A failure that is not a parse failure comes out in its turn: after the
// statements before it, and nothing of the statements after it.
TEST(Prefetch, FailuresComeOutInTheirTurn) {
  std::vector<std::string> texts;
  for (int i = 0; i < 200; ++i) texts.push_back(i == 120 ? "boom" : "note " + std::to_string(i));
  auto noisy = [](const splitter::Piece& p) -> std::optional<stmt::Statement> {
    if (p.text == "boom") throw error::Failure("boom");
    error::log(p.text);
    return stmt::Statement{{}, {}, stmt::Other{}, props::set({}, "sql", p.text)};
  };
  std::size_t read = 0;
  prefetch::Prefetch p(source_of(texts, read), noisy, 4);
  testing::internal::CaptureStderr();
  int delivered = 0;
  try {
    while (p.next()) ++delivered;
    ADD_FAILURE() << "no failure";
  } catch (const error::Failure& e) {
    EXPECT_EQ(e.message(), "boom");
  }
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(delivered, 120);
  EXPECT_NE(log.find("note 119\n"), std::string::npos);
  EXPECT_EQ(log.find("note 121"), std::string::npos);
}

// What the source logs at its end, and a failure of the source, come after
// every statement read before.
TEST(Prefetch, TheSourcesOwnDiagnosticsAndFailuresComeLast) {
  for (bool fails : {false, true}) {
    int read = 0;
    auto source = [&](splitter::Piece& into) {
      if (read == 100) {
        if (fails) throw error::Failure("unreadable");
        error::log("the rest is ignored");
        return false;
      }
      into = {"piece " + std::to_string(read++), {}};
      return true;
    };
    auto logged = [](const splitter::Piece& p) -> std::optional<stmt::Statement> {
      error::log(p.text);
      return std::nullopt;
    };
    prefetch::Prefetch p(source, logged, 3);
    testing::internal::CaptureStderr();
    std::string failure;
    try {
      EXPECT_FALSE(p.next());
    } catch (const error::Failure& e) {
      failure = e.message();
    }
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(failure, fails ? "unreadable" : "");
    EXPECT_TRUE(log.ends_with(fails ? "piece 99\n" : "piece 99\nthe rest is ignored\n")) << log;
  }
}

}  // namespace

// When the C++, C# and XML back ends write a statement's code, measured by
// how much text the printer had been given each time a statement was read.
#include <gtest/gtest.h>

#include "backend_test_util.h"
#include "gen/gen_csharp.h"
#include "gen/gen_cxx.h"
#include "gen/gen_xml.h"

namespace {

// Hands out `all`, noting at each next() how much text the printer had
// been given, once flushed into `sink` (as a diagnostic written while a
// statement is read would flush it).
class Watched : public gen::Statements {
 public:
  Watched(std::vector<stmt::Statement> all, gen::Printer& out, const std::string& sink)
      : list_(std::move(all)), out_(out), sink_(sink) {}
  std::optional<stmt::Statement> next() override {
    out_.flush();
    received.push_back(sink_.size());
    return list_.next();
  }
  void warn(const stmt::Statement& about, std::string_view message) override {
    list_.warn(about, message);
  }

  std::vector<std::size_t> received;  // at the k-th next(); the last one finds the end

 private:
  backend_test::List list_;
  gen::Printer& out_;
  const std::string& sink_;
};

// Each statement's code holds its SQL text, found nowhere else.
const std::string sqls[] = {"DELETE FROM t0", "DELETE FROM t1", "DELETE FROM t2"};

struct Generated {
  std::string text;
  std::vector<std::size_t> received;
};

Generated generate(const gen::Start& start, int debug) {
  std::vector<stmt::Statement> all;
  for (const std::string& sql : sqls)
    all.push_back(backend_test::statement(sql, stmt::Delete{"t"}));
  backend_test::Printed printed;
  Watched input(std::move(all), printed.out, printed.text);
  gen::Settings settings{gen::Subst::None, debug};
  gen::Generator(start).process("m", input, settings, printed.out);
  return {printed.text, input.received};
}

const std::pair<const char*, gen::Start> backends[] = {
    {"cxx", gen_cxx::start}, {"csharp", gen_csharp::start}, {"xml", gen_xml::start}};

// Memory stays flat: nothing of a statement is kept once the next is read.
TEST(Streaming, AtDebugLevel0EachStatementReachesTheSinkBeforeTheNextIsRead) {
  for (const auto& [name, start] : backends) {
    Generated r = generate(start, 0);
    ASSERT_EQ(r.received.size(), std::size(sqls) + 1) << name;
    for (std::size_t k = 0; k < std::size(sqls); ++k) {
      std::size_t at = r.text.find(sqls[k]);
      EXPECT_GE(at, r.received[k]) << name << ": " << sqls[k];
      EXPECT_LT(at, r.received[k + 1]) << name << ": " << sqls[k];
    }
  }
}

// Reading writes debug output to standard output, which must come first.
TEST(Streaming, AboveDebugLevel0EveryStatementIsReadBeforeAnyCode) {
  for (const auto& [name, start] : backends) {
    Generated r = generate(start, 1);
    ASSERT_EQ(r.received.size(), std::size(sqls) + 1) << name;
    for (const std::string& sql : sqls) {
      std::size_t at = r.text.find(sql);
      EXPECT_NE(at, std::string::npos) << name << ": " << sql;
      EXPECT_GE(at, r.received.back()) << name << ": " << sql;
    }
  }
}

}  // namespace

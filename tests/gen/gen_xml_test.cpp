#include "gen/gen_xml.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "backend_test_util.h"

namespace {

// A statement's name attribute, given or by default, holds the escaped
// names of the SQL, whether written in place or, past the size a value is
// escaped in at once, from a built name.
TEST(GenXml, StatementNamesAreEscaped) {
  const std::string odd = "a<b&\"c\td>";
  const std::string odd_escaped = "a&lt;b&amp;&quot;c&#x09;d&gt;";
  const std::string long_table = std::string(5000, 't') + "<";
  const struct {
    stmt::Kind kind;
    std::optional<std::string> name;
    std::string expected;
  } cases[] = {
      {stmt::Select{false}, {}, "select_0"},
      {stmt::Delete{odd}, {}, "delete_" + odd_escaped + "_1"},
      {stmt::Create{odd}, {}, "create_" + odd_escaped},
      {stmt::Update{std::nullopt}, {}, "update_3"},
      {stmt::Insert{std::nullopt, ""}, {}, "insert__4"},
      {stmt::Other{}, "Get " + odd, "Get " + odd_escaped},
      {stmt::Drop{long_table}, {}, "drop_" + std::string(5000, 't') + "&lt;"},
      {stmt::Alter{long_table}, {}, "alter_" + std::string(5000, 't') + "&lt;_7"},
  };
  std::vector<stmt::Statement> all;
  for (const auto& c : cases)
    all.push_back(backend_test::statement("DELETE FROM t", c.kind, {}, {}, c.name));
  const std::string text = backend_test::body(gen_xml::start, all);
  std::size_t at = 0;
  for (const auto& c : cases) {
    at = text.find("\n <stmt name=\"" + c.expected + "\" sql=\"DELETE FROM t\">", at);
    EXPECT_NE(at, std::string::npos) << c.expected.substr(0, 40);
  }
}

// Names of every short length, with an entity or a dropped carriage return
// at each place or nowhere, as result columns.
TEST(GenXml, ShortNamesAreEscapedAtEveryPlace) {
  ra::Schema columns;
  std::string expected;
  for (std::size_t n = 1; n <= 9; ++n)
    for (std::size_t at = 0; at <= n; ++at)
      for (const auto& [c, entity] : {std::pair{'&', "&amp;"}, std::pair{'\r', ""}}) {
        std::string name(n, 'x'), escaped(n, 'x');
        if (at < n) {
          name[at] = c;
          escaped.replace(at, 1, entity);
        }
        columns.push_back(ra::attr(name, sql::Type::Int));
        expected += "\n   <value name=\"" + escaped + "\" type=\"Int\"/>";
      }
  const std::string text = backend_test::body(
      gen_xml::start, {backend_test::statement("SELECT 1", stmt::Select{false}, columns)});
  EXPECT_NE(text.find("\n  <out>" + expected + "\n  </out>"), std::string::npos) << text;
}

}  // namespace

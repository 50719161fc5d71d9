/*
 * Builds a random SQL script from the fuzzing bytes. Each decision of the Maker draws from one
 * shared Choices, so the bytes fix which statements, names, literals and comments appear. A script
 * starts with its CREATE TABLE statements, goes on with queries until the bytes run out or twelve
 * statements exist, and carries one malformed statement kept apart from the rest. text() then
 * writes the script with or without that statement, which lets a caller compare the two.
 */
#include "maker.h"

#include <array>
#include <string_view>

namespace fuzz {

// Uses one byte per choice: byte 200 with n = 12 gives 8. After the last byte it returns 0, so
// case 0 of a switch is what a script falls back to.
std::size_t Choices::below(std::size_t n) {
  if (at_ >= size_) return 0;
  return data_[at_++] % n;
}

namespace {

// Texts that end or escape a literal, comment or identifier of some target.
constexpr std::array<std::string_view, 22> payloads = {
    "plain", "it''s", "\"", "\\", "\\\"", "*/", "/*", "//", "?\?/", "??\?/", "?\?=",
    "\xE2\x80\xA8", "\xE2\x80\xA9", "\xC2\x85", "\r\n", "\r", "\n  indented", "${x}", "%s%u",
    "]]>", "<&>", "\t(*"};

// Several of these, such as class, new and delete, are reserved words in target languages.
constexpr std::array<std::string_view, 20> bare_names = {
    "id", "name", "class", "new", "delete", "begin", "result", "count", "db", "stmt",
    "callback", "row", "reader", "params", "get", "end", "value", "key", "year", "type"};

constexpr std::array<std::string_view, 6> types = {"INTEGER", "TEXT", "REAL", "BLOB", "DATETIME",
                                                   "VARCHAR(20)"};

// The blank stands for no line end at all.
constexpr std::array<std::string_view, 4> line_ends = {"\n", "\r\n", "\r", " "};

// Holds only a reference to the choices, so each method that draws moves the position for the next
// one.
class Maker {
 public:
  explicit Maker(Choices& choose) : c_(choose) {}

  Script script() {
    Script s;
    // Makes t0, and sometimes t1. table() picks between both names regardless, so a query may name
    // a table this script did not create.
    std::size_t tables = 1 + c_.below(2);
    for (std::size_t t = 0; t < tables; ++t) s.statements.push_back(annotated(create_table(t)));
    while (!c_.exhausted() && s.statements.size() < 12) s.statements.push_back(annotated(query()));
    s.broken = broken();
    // Drawn once the number of statements is known. The + 1 allows the place after the last one.
    s.broken_at = c_.below(s.statements.size() + 1);
    return s;
  }

 private:
  template <typename Array>
  std::string_view one(const Array& a) { return a[c_.below(a.size())]; }

  std::string payload() { return std::string(one(payloads)); }

  // A name as SQL writes it: bare, or quoted in one of the four styles with
  // a payload inside.
  std::string name_text(std::string_view bare) {
    // Cases 3 to 5 fall to the default, so half of the names stay bare. With the payload " the
    // first case turns id into "id """, the inner quote being doubled.
    switch (c_.below(6)) {
      case 0: return "\"" + std::string(bare) + " " + quoted(payload(), '"') + "\"";
      case 1: return "`" + std::string(bare) + quoted(payload(), '`') + "`";
      case 2: return "[" + std::string(bare) + "]";
      default: return std::string(bare);
    }
  }

  // Doubles each quote character, which is how SQL writes one inside a quoted text, so the payload
  // cannot end the name or literal early.
  static std::string quoted(const std::string& text, char quote) {
    std::string out;
    for (char ch : text) {
      out += ch;
      if (ch == quote) out += quote;
    }
    return out;
  }

  std::string literal() {
    switch (c_.below(6)) {
      case 0: return std::to_string(c_.below(1000));
      case 1: return "1.5e3";
      case 2: return "NULL";
      case 3: return "X'0aFF'";
      default: return "'" + quoted(payload(), '\'') + "'";
    }
  }

  std::string placeholder() {
    static constexpr std::array<std::string_view, 6> forms = {"?", "?1", ":a", "@b", "$c", "?"};
    std::string p(one(forms));
    // A lone ? keeps no name and draws no byte for one. The others may grow, as :a with name
    // becomes :aname.
    if (p.size() > 1 && c_.below(2)) p += one(bare_names);
    return p;
  }

  std::string column() {
    std::string col = name_text(one(bare_names));
    return c_.below(3) == 0 ? "t0." + col : col;
  }

  std::string expr(int depth = 0) {
    // Past depth 3 only a column or a literal is made. Without this cap, nesting could grow with
    // the length of the input. When the bytes run out, case 0 below ends the recursion too.
    if (depth > 3) return c_.below(2) ? column() : literal();
    switch (c_.below(12)) {
      case 0: return column();
      case 1: return literal();
      case 2: return placeholder();
      case 3: return expr(depth + 1) + " " + std::string(one(operators)) + " " + expr(depth + 1);
      case 4: return std::string(one(functions)) + "(" + expr(depth + 1) + ")";
      case 5: return "CASE WHEN " + expr(depth + 1) + " THEN " + expr(depth + 1) + " ELSE " +
                     expr(depth + 1) + " END";
      case 6: return "CAST(" + expr(depth + 1) + " AS " + std::string(one(types)) + ")";
      case 7: return "(SELECT " + expr(depth + 1) + " FROM " + table() + ")";
      case 8: return expr(depth + 1) + " IN (" + expr(depth + 1) + ", " + placeholder() + ")";
      case 9: return expr(depth + 1) + " IS NOT NULL";
      case 10: return expr(depth + 1) + " BETWEEN " + placeholder() + " AND " + placeholder();
      default: return "(" + expr(depth + 1) + ")";
    }
  }

  static constexpr std::array<std::string_view, 9> operators = {"+", "-", "*", "/", "||", "=",
                                                                "<>", "AND", "LIKE"};
  static constexpr std::array<std::string_view, 7> functions = {"count", "max", "avg", "lower",
                                                                "abs", "length", "sum"};

  std::string table() { return "t" + std::to_string(c_.below(2)); }

  std::string create_table(std::size_t t) {
    std::string s = "CREATE TABLE t" + std::to_string(t) + " (";
    std::size_t columns = 1 + c_.below(4);
    for (std::size_t i = 0; i < columns; ++i) {
      if (i) s += ", ";
      // Names are drawn independently, so a table may repeat one.
      s += name_text(one(bare_names)) + " " + std::string(one(types));
      if (c_.below(4) == 0) s += " NOT NULL";
      if (c_.below(5) == 0) s += " DEFAULT " + literal();
    }
    return s + ")";
  }

  std::string query() {
    // Cases 5 to 7 share the default, a SELECT with optional parts. Columns and value counts are
    // not matched to the tables made earlier: an INSERT has two values even if its table has four
    // columns.
    switch (c_.below(8)) {
      case 0: return "INSERT INTO " + table() + " VALUES (" + expr() + ", " + placeholder() + ")";
      case 1: return "UPDATE " + table() + " SET " + column() + " = " + expr() + " WHERE " + expr();
      case 2: return "DELETE FROM " + table() + " WHERE " + expr();
      case 3: return "SELECT * FROM t0, t1 WHERE " + expr();
      case 4: return "WITH w AS (SELECT " + expr() + " AS v FROM " + table() + ") SELECT v FROM w";
      default: {
        std::string s = "SELECT " + expr();
        if (c_.below(2)) s += " AS " + name_text(one(bare_names));
        s += ", " + expr() + " FROM " + table();
        if (c_.below(2)) s += " WHERE " + expr();
        if (c_.below(3) == 0) s += " ORDER BY 1 LIMIT " + placeholder();
        return s;
      }
    }
  }

  // Comments, an annotation and a line end before the statement, and maybe
  // a comment inside it.
  std::string annotated(std::string statement) {
    std::string lead;
    std::string_view end = one(line_ends);
    // The block comment closes itself, so any of the line ends may follow it. The two -- forms
    // need a real "\n", since a blank in its place would leave the statement inside the comment.
    switch (c_.below(5)) {
      case 0: lead = "-- [tamzo] name=" + std::string(one(bare_names)) + "\n"; break;
      case 1: lead = "/* " + payload() + " */" + std::string(end); break;
      case 2: lead = "-- " + payload() + "\n"; break;
      default: break;
    }
    if (c_.below(3) == 0) {
      std::size_t cut = statement.find(' ');
      if (cut != std::string::npos) statement.insert(cut, " /* ; */" + std::string(end));
    }
    return lead + statement;
  }

  // These texts get no annotation and no payload; only the choice among them depends on the bytes.
  std::string broken() {
    static constexpr std::array<std::string_view, 5> forms = {
        "SELECT FROM WHERE", "CREATE TABLE (", "INSERT INTO t0 VALUES (1,", "SELECT 1 +",
        "UPDATE t0 SET = 1"};
    return std::string(one(forms));
  }

  Choices& c_;
};

}  // namespace

Script make_script(Choices& choose) { return Maker(choose).script(); }

std::string text(const Script& script, bool with_broken) {
  std::string out;
  // Runs one step past the last statement, so that a broken_at equal to their number still puts
  // the broken one at the end.
  for (std::size_t i = 0; i <= script.statements.size(); ++i) {
    if (with_broken && i == script.broken_at) out += script.broken + ";\n";
    if (i < script.statements.size()) out += script.statements[i] + ";\n";
  }
  return out;
}

}  // namespace fuzz

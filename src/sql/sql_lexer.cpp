#include "sql/sql_lexer.h"

#include <array>
#include <cstdint>
#include <vector>

#include "base/chars.h"

namespace sql_lexer {

namespace {

using parser = sql_parser::parser;
using tok = parser::token;
using chars::is_digit;
using chars::is_ident_char;
using chars::is_letter;
using chars::to_lower;

}  // namespace

// ---- Keyword table -------------------------------------------------------------

struct Keyword {
  parser::token_kind_type kind;
  syntax::Descriptor fn;  // for FUNCTION only
};

// Open addressing over a power-of-two table, built once at start; lookups
// take the lower-cased lexeme and its hash, computed as the lexeme is
// scanned, without allocating.
class KeywordTable {
 public:
  static constexpr std::size_t longest = 17;  // "current_timestamp"
  static constexpr std::uint32_t hash_start = 2166136261u;

  static std::uint32_t hash_step(std::uint32_t h, char c) {
    return (h ^ static_cast<unsigned char>(c)) * 16777619u;
  }

  void add(std::string lexeme, Keyword k) {
    for (char& c : lexeme) c = to_lower(c);
    std::size_t i = slot(lexeme, hash(lexeme));
    if (slots_[i].keyword.kind != tok::TOK_YYEMPTY)
      throw error::Failure("Lexeme " + lexeme + " is already associated with keyword.");
    slots_[i] = Entry{std::move(lexeme), k};
  }

  // `lowered` is already in lower case; `h` is its hash.
  const Keyword* find(std::string_view lowered, std::uint32_t h) const {
    const Entry& e = slots_[slot(lowered, h)];
    return e.keyword.kind == tok::TOK_YYEMPTY ? nullptr : &e.keyword;
  }

 private:
  static constexpr std::size_t size = 1024;

  static std::uint32_t hash(std::string_view key) {
    std::uint32_t h = hash_start;
    for (char c : key) h = hash_step(h, c);
    return h;
  }

  // The slot holding `key` of hash `h`, or the empty slot where it would go.
  std::size_t slot(std::string_view key, std::uint32_t h) const {
    std::size_t i = h & (size - 1);
    while (slots_[i].keyword.kind != tok::TOK_YYEMPTY && slots_[i].lexeme != key) i = (i + 1) & (size - 1);
    return i;
  }

  struct Entry {
    std::string lexeme;
    Keyword keyword;
  };

  std::array<Entry, size> slots_{[] {
    std::array<Entry, size> a;
    for (Entry& e : a) e.keyword.kind = tok::TOK_YYEMPTY;
    return a;
  }()};
};

namespace {

using Pairs = std::vector<std::pair<std::string_view, Keyword>>;

// One (lexeme, token) pair per lexeme of a group.
void all(Pairs& out, Keyword k, std::initializer_list<std::string_view> lexemes) {
  for (std::string_view l : lexemes) out.emplace_back(l, k);
}

Keyword plain(parser::token_kind_type kind) { return {kind, {}}; }
Keyword function(sql::Type result, bool aggregate) { return {tok::TOK_FUNCTION, {result, aggregate}}; }

Pairs keyword_list() {
  Pairs p = {
      {"as", plain(tok::TOK_AS)},
      {"on", plain(tok::TOK_ON)},
      {"conflict", plain(tok::TOK_CONFLICT)},
      {"using", plain(tok::TOK_USING)},
      {"natural", plain(tok::TOK_NATURAL)},
      {"join", plain(tok::TOK_JOIN)},
      {"between", plain(tok::TOK_BETWEEN)},
      {"and", plain(tok::TOK_AND)},
      {"escape", plain(tok::TOK_ESCAPE)},
      {"not", plain(tok::TOK_NOT)},
      {"null", plain(tok::TOK_NULL)},
      {"unique", plain(tok::TOK_UNIQUE)},
      {"primary", plain(tok::TOK_PRIMARY)},
      {"key", plain(tok::TOK_KEY)},
      {"default", plain(tok::TOK_DEFAULT)},
      {"precision", plain(tok::TOK_PRECISION)},
      {"varying", plain(tok::TOK_VARYING)},
      {"charset", plain(tok::TOK_CHARSET)},
      {"collate", plain(tok::TOK_COLLATE)},
      {"national", plain(tok::TOK_NATIONAL)},
      {"ascii", plain(tok::TOK_ASCII)},
      {"unicode", plain(tok::TOK_UNICODE)},
      {"distinct", plain(tok::TOK_DISTINCT)},
      {"character", plain(tok::TOK_CHARACTER)},
      {"binary", plain(tok::TOK_BINARY)},
      {"all", plain(tok::TOK_ALL)},
      {"any", plain(tok::TOK_ANY)},
      {"some", plain(tok::TOK_SOME)},
      {"order", plain(tok::TOK_ORDER)},
      {"by", plain(tok::TOK_BY)},
      {"limit", plain(tok::TOK_LIMIT)},
      {"desc", plain(tok::TOK_DESC)},
      {"asc", plain(tok::TOK_ASC)},
      {"offset", plain(tok::TOK_OFFSET)},
      {"select", plain(tok::TOK_SELECT)},
      {"create", plain(tok::TOK_CREATE)},
      {"table", plain(tok::TOK_TABLE)},
      {"view", plain(tok::TOK_VIEW)},
      {"insert", plain(tok::TOK_INSERT)},
      {"replace", plain(tok::TOK_REPLACE)},
      {"update", plain(tok::TOK_UPDATE)},
      {"delete", plain(tok::TOK_DELETE)},
      {"from", plain(tok::TOK_FROM)},
      {"or", plain(tok::TOK_OR)},
      {"into", plain(tok::TOK_INTO)},
      {"values", plain(tok::TOK_VALUES)},
      {"where", plain(tok::TOK_WHERE)},
      {"set", plain(tok::TOK_SET)},
      {"in", plain(tok::TOK_IN)},
      {"group", plain(tok::TOK_GROUP)},
      {"having", plain(tok::TOK_HAVING)},
      {"union", plain(tok::TOK_UNION)},
      {"except", plain(tok::TOK_EXCEPT)},
      {"intersect", plain(tok::TOK_INTERSECT)},
      {"cross", plain(tok::TOK_CROSS)},
      {"temporary", plain(tok::TOK_TEMPORARY)},
      {"if", plain(tok::TOK_IF)},
      {"exists", plain(tok::TOK_EXISTS)},
      {"foreign", plain(tok::TOK_FOREIGN)},
      {"global", plain(tok::TOK_GLOBAL)},
      {"local", plain(tok::TOK_LOCAL)},
      {"value", plain(tok::TOK_VALUE)},
      {"references", plain(tok::TOK_REFERENCES)},
      {"check", plain(tok::TOK_CHECK)},
      {"date", plain(tok::TOK_DATE)},
      {"time", plain(tok::TOK_TIME)},
      {"timestamp", plain(tok::TOK_TIMESTAMP)},
      {"alter", plain(tok::TOK_ALTER)},
      {"add", plain(tok::TOK_ADD)},
      {"cascade", plain(tok::TOK_CASCADE)},
      {"restrict", plain(tok::TOK_RESTRICT)},
      {"drop", plain(tok::TOK_DROP)},
      {"constraint", plain(tok::TOK_CONSTRAINT)},
      {"after", plain(tok::TOK_AFTER)},
      {"index", plain(tok::TOK_INDEX)},
      {"fulltext", plain(tok::TOK_FULLTEXT)},
      {"unsigned", plain(tok::TOK_UNSIGNED)},
      {"first", plain(tok::TOK_FIRST)},
      {"column", plain(tok::TOK_COLUMN)},
      {"like", plain(tok::TOK_LIKE)},
      {"case", plain(tok::TOK_CASE)},
      {"when", plain(tok::TOK_WHEN)},
      {"then", plain(tok::TOK_THEN)},
      {"else", plain(tok::TOK_ELSE)},
      {"end", plain(tok::TOK_END)},
      {"isnull", plain(tok::TOK_TEST_NULL)},
      {"notnull", plain(tok::TOK_TEST_NULL)},
  };
  all(p, function(sql::Type::Int, true), {"max", "min", "count", "sum", "avg"});
  all(p, function(sql::Type::Int, false), {"length", "random"});
  all(p, function(sql::Type::Text, false), {"concat", "lower", "upper"});
  all(p, function(sql::Type::Any, false), {"coalesce"});
  all(p, plain(tok::TOK_DATETIME_FUNC),
      {"current_date", "current_timestamp", "current_time", "localtime", "localtimestamp", "now",
       "unix_timestamp"});
  all(p, plain(tok::TOK_CONFLICT_ALGO), {"ignore", "abort", "fail", "rollback"});
  all(p, plain(tok::TOK_JOIN_TYPE1), {"left", "right", "full"});
  all(p, plain(tok::TOK_JOIN_TYPE2), {"inner", "outer"});
  all(p, plain(tok::TOK_LIKE_OP), {"glob", "regexp", "match"});
  all(p, plain(tok::TOK_AUTOINCREMENT), {"autoincrement", "auto_increment"});
  all(p, plain(tok::TOK_T_INTEGER),
      {"integer", "int", "smallint", "bigint", "tinyint", "mediumint", "middleint", "serial",
       "identity", "numeric", "decimal", "dec", "fixed", "number"});
  all(p, plain(tok::TOK_T_BOOLEAN), {"bool", "boolean"});
  all(p, plain(tok::TOK_T_FLOAT),
      {"float", "real", "double", "float4", "float8", "int1", "int2", "int3", "int4", "int8"});
  all(p, plain(tok::TOK_T_BLOB), {"blob", "varbinary", "tinyblob", "mediumblob", "longblob"});
  all(p, plain(tok::TOK_T_TEXT),
      {"text", "char", "varchar", "tinytext", "mediumtext", "longtext", "varchar2"});
  all(p, plain(tok::TOK_T_DATETIME), {"datetime", "year"});
  return p;
}

Token keyword(const Keyword& k, Value& value) {
  if (k.kind == tok::TOK_FUNCTION) value.fn = k.fn;
  return k.kind;
}

// Per byte: its lower-case form when it may continue an identifier (letter,
// digit, '_'), otherwise 0; one look-up both classifies and folds.
constexpr std::array<char, 256> folded = [] {
  std::array<char, 256> t{};
  for (int c = 0; c < 256; ++c)
    if (is_ident_char(static_cast<char>(c))) t[c] = to_lower(static_cast<char>(c));
  return t;
}();

// Built on first use, then constant. Fails with Failure("Lexeme X is
// already associated with keyword.") when a lexeme is listed twice.
const KeywordTable& keyword_table() {
  static const KeywordTable table = [] {
    KeywordTable t;
    for (auto& [lexeme, keyword] : keyword_list()) t.add(std::string(lexeme), keyword);
    return t;
  }();
  return table;
}

}  // namespace

Lexer::Lexer(const error::Log& log) : log_(log), keywords_(keyword_table()) {}

void Lexer::reset(std::string_view text) {
  begin_ = text.data();
  end_ = begin_ + text.size();
  cur_ = lexeme_ = line_start_ = begin_;
  line_ = 1;
  paren_depth_ = 0;
  ignoring_ = false;
  kept_.clear();
}

std::string_view Lexer::keep(std::string s) { return kept_.emplace_back(std::move(s)); }

parser_utils::Position Lexer::position() const {
  return {line_, static_cast<int>(cur_ - line_start_), std::string(lexeme_, cur_),
          std::string(cur_, end_)};
}

void Lexer::match(std::size_t n) {
  lexeme_ = cur_;
  cur_ += n;
}

void Lexer::advance_line() {
  ++line_;
  line_start_ = cur_;
}

void Lexer::error(std::string_view message) {
  log_("Lexer error : " + std::string(message));
  throw ParseError(std::string(message));
}

Token Lexer::rule_main(Value& value) {
  for (;;) {
    if (at_end()) {
      match(0);
      return tok::TOK_EOF;
    }
    char c = *cur_;
    char next = cur_ + 1 < end_ ? cur_[1] : '\0';
    switch (c) {
      case ' ':
      case '\t':
      case '\r':
        match(1);
        continue;
      case '\n':
        match(1);
        advance_line();
        continue;
      case '(':
        match(1);
        if (++paren_depth_ > max_paren_depth)
          throw error::Failure("parentheses nested more than " + std::to_string(max_paren_depth) +
                               " levels deep");
        return tok::TOK_LPAREN;
      case ')':
        match(1);
        --paren_depth_;
        return tok::TOK_RPAREN;
      case ',': match(1); return tok::TOK_COMMA;
      case '.': match(1); return tok::TOK_DOT;
      case '#':
        match(1);
        line_comment();
        continue;
      case '-':
        if (next == '-') {
          match(2);
          line_comment();
          continue;
        }
        match(1);
        return tok::TOK_MINUS;
      case '/':
        if (next == '/') {
          match(2);
          line_comment();
          continue;
        }
        if (next == '*') {
          match(2);
          bracketed_comment();
          continue;
        }
        match(1);
        return tok::TOK_NUM_DIV_OP;
      case '*': match(1); return tok::TOK_ASTERISK;
      case '=':
        if (next == '=') {
          match(2);
          return tok::TOK_NUM_EQ_OP;
        }
        match(1);
        return tok::TOK_EQUAL;
      case '!':
        if (next == '=') {
          match(2);
          return tok::TOK_NUM_EQ_OP;
        }
        match(1);
        return tok::TOK_EXCL;
      case '~': match(1); return tok::TOK_TILDE;
      case '|':
        if (next == '|') {
          match(2);
          return tok::TOK_CONCAT_OP;
        }
        match(1);
        return tok::TOK_NUM_BINARY_OP;
      case '+': match(1); return tok::TOK_PLUS;
      case '%': match(1); return tok::TOK_NUM_DIV_OP;
      case '&': match(1); return tok::TOK_NUM_BINARY_OP;
      case '<':
        if (next == '<') {
          match(2);
          return tok::TOK_NUM_BINARY_OP;
        }
        if (next == '>') {
          match(2);
          return tok::TOK_NUM_EQ_OP;
        }
        match(next == '=' ? 2 : 1);
        return tok::TOK_NUM_CMP_OP;
      case '>':
        if (next == '>') {
          match(2);
          return tok::TOK_NUM_BINARY_OP;
        }
        match(next == '=' ? 2 : 1);
        return tok::TOK_NUM_CMP_OP;
      case '?': {
        match(1);
        std::size_t start = offset(lexeme_);
        value.param = parser_actions::Placeholder{{}, {start, start + 1}};
        return tok::TOK_PARAM;
      }
      case ':':
      case '@':
        if (is_letter(next)) return placeholder(value);
        match(1);
        error("ruleMain");
      case '"':
        match(1);
        value.text = quoted('"', true, "quote");
        return tok::TOK_IDENT;
      case '\'':
        match(1);
        value.text = quoted('\'', true, "single quote");
        return tok::TOK_TEXT;
      case '`':
        match(1);
        value.text = quoted('`', true, "back quote");
        return tok::TOK_IDENT;
      case '[':
        match(1);
        value.text = quoted(']', false, "bracket");
        return tok::TOK_IDENT;
      default:
        if ((c == 'x' || c == 'X') && next == '\'') {
          match(2);
          value.text = quoted('\'', true, "single quote");
          return tok::TOK_BLOB;
        }
        if (is_letter(c)) return identifier_or_keyword(value);
        if (is_digit(c)) return number(value);
        match(1);
        error("ruleMain");
    }
  }
}

Token Lexer::identifier_or_keyword(Value& value) {
  // One pass scans the word, folds it to lower case and hashes it.
  char lowered[KeywordTable::longest];
  std::uint32_t h = KeywordTable::hash_start;
  std::size_t n = 0;
  bool as_written = true;
  for (const char* p = cur_; p < end_; ++p, ++n) {
    char c = folded[static_cast<unsigned char>(*p)];
    if (c == 0) break;
    as_written = as_written && c == *p;
    if (n < KeywordTable::longest) lowered[n] = c;
    h = KeywordTable::hash_step(h, c);
  }
  match(n);
  if (n <= KeywordTable::longest)
    if (const Keyword* k = keywords_.find(std::string_view(lowered, n), h)) return keyword(*k, value);
  // A name already in lower case is viewed where it stands.
  if (as_written) {
    value.text = std::string_view(lexeme_, n);
    return tok::TOK_IDENT;
  }
  std::string name(lexeme_, n);
  for (char& ch : name) ch = to_lower(ch);
  value.text = keep(std::move(name));
  return tok::TOK_IDENT;
}

Token Lexer::number(Value& value) {
  const char* p = cur_;
  std::uint64_t n = 0;
  constexpr std::uint64_t cap = UINT64_MAX / 10 - 1;
  // Any length is accepted; a value past 64 bits saturates, which is all
  // LIMIT needs to tell a 1 from anything else.
  for (; p < end_ && is_digit(*p); ++p) n = n > cap ? cap * 10 : n * 10 + static_cast<unsigned>(*p - '0');
  if (p + 1 < end_ && *p == '.' && is_digit(p[1])) {
    for (p += 2; p < end_ && is_digit(*p);) ++p;
    match(static_cast<std::size_t>(p - cur_));
    return tok::TOK_FLOAT;
  }
  match(static_cast<std::size_t>(p - cur_));
  value.integer = n;
  return tok::TOK_INTEGER;
}

Token Lexer::placeholder(Value& value) {
  const char* p = cur_ + 2;
  while (p < end_ && is_ident_char(*p)) ++p;
  match(static_cast<std::size_t>(p - cur_));
  std::string_view name(lexeme_ + 1, static_cast<std::size_t>(cur_ - lexeme_ - 1));
  value.param = parser_actions::Placeholder{name, {offset(lexeme_), offset(cur_)}};
  return tok::TOK_PARAM;
}

std::string_view Lexer::quoted(char close, bool doubled, std::string_view what) {
  // Viewed where it stands unless a doubled quote has to be undone.
  const char* start = cur_;
  bool as_written = true;
  std::string text;
  for (;;) {
    if (at_end()) {
      match(0);
      error("no terminating " + std::string(what));
    }
    char c = *cur_;
    if (c == '\n') {
      match(1);
      advance_line();
      error("EOL before terminating " + std::string(what));
    }
    if (c == close) {
      if (doubled && cur_ + 1 < end_ && cur_[1] == close) {
        if (as_written) text.assign(start, cur_);
        as_written = false;
        match(2);
        text += close;
        continue;
      }
      const char* stop = cur_;
      match(1);
      return as_written ? std::string_view(start, static_cast<std::size_t>(stop - start)) : keep(std::move(text));
    }
    const char* p = cur_ + 1;
    while (p < end_ && *p != close && *p != '\n') ++p;
    match(static_cast<std::size_t>(p - cur_));
    if (!as_written) text.append(lexeme_, cur_);
  }
}

void Lexer::line_comment() {
  // A lone carriage return ends the comment too; the main rule then skips it.
  const char* p = cur_;
  while (p < end_ && *p != '\n' && *p != '\r') ++p;
  if (p != cur_) match(static_cast<std::size_t>(p - cur_));
  if (p == end_ || *p == '\r') return;
  match(1);
  advance_line();
}

void Lexer::bracketed_comment() {
  for (;;) {
    if (at_end()) {
      match(0);
      throw error::Failure("lexing: empty token");
    }
    if (*cur_ == '*' && cur_ + 1 < end_ && cur_[1] == '/') {
      match(2);
      return;
    }
    match(1);
    if (*lexeme_ == '\n') advance_line();
  }
}

Token parse_rule(Lexer& lexer, Value& value) {
  Token t = lexer.rule_main(value);
  if (!lexer.ignoring() || t == tok::TOK_EOF) return t;
  return tok::TOK_IGNORED;
}

}  // namespace sql_lexer

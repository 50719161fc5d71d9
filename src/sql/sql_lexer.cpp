#include "sql/sql_lexer.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/chars.h"

namespace sql_lexer {

namespace {

// The kind of an empty slot of the keyword table.
constexpr Token no_keyword = TOK_SQL_PARSER_EMPTY;
using chars::is_digit;
using chars::is_ident_char;
using chars::is_letter;
using chars::to_lower;

}  // namespace

// ---- Keyword table -------------------------------------------------------------

struct Keyword {
  Token kind;
  syntax::Descriptor fn;  // for FUNCTION only
};

// A lower-case lexeme of up to `longest` characters as three words, padded
// with zero bytes, which no lexeme holds: equal keys are equal lexemes, and
// comparing or hashing one takes a few word operations.
struct Key {
  static constexpr std::size_t longest = 17;  // "current_timestamp"
  static constexpr std::size_t bytes = 24;
  std::uint64_t words[3];

  // `lowered` holds the lexeme and zero bytes up to `bytes`.
  static Key of(const char (&lowered)[bytes]) {
    Key k;
    std::memcpy(k.words, lowered, bytes);
    return k;
  }
  bool operator==(const Key&) const = default;
};

// Open addressing over a power-of-two table, built once at start; lookups
// take the lower-cased lexeme as a key, built as the lexeme is scanned,
// without allocating.
class KeywordTable {
 public:
  void add(std::string_view lexeme, Keyword k) {
    char lowered[Key::bytes] = {};
    for (std::size_t i = 0; i < lexeme.size(); ++i) lowered[i] = to_lower(lexeme[i]);
    Key key = Key::of(lowered);
    std::size_t i = slot(key);
    if (slots_[i].keyword.kind != no_keyword)
      throw error::Failure("Lexeme " + std::string(lowered) + " is already associated with keyword.");
    slots_[i] = Entry{key, k};
  }

  const Keyword* find(const Key& key) const {
    const Entry& e = slots_[slot(key)];
    return e.keyword.kind == no_keyword ? nullptr : &e.keyword;
  }

 private:
  static constexpr int bits = 10;
  static constexpr std::size_t size = std::size_t{1} << bits;

  // Multiplicative hashing of the words; the top bits are the best mixed.
  static std::size_t hash(const Key& k) {
    std::uint64_t h = k.words[0] ^ (k.words[1] * 0x9E3779B97F4A7C15u) ^ (k.words[2] * 0xC2B2AE3D27D4EB4Fu);
    return static_cast<std::size_t>((h * 0xFF51AFD7ED558CCDu) >> (64 - bits));
  }

  // The slot holding `key`, or the empty slot where it would go.
  std::size_t slot(const Key& key) const {
    std::size_t i = hash(key);
    while (slots_[i].keyword.kind != no_keyword && !(slots_[i].key == key)) i = (i + 1) & (size - 1);
    return i;
  }

  struct Entry {
    Key key;
    Keyword keyword;
  };

  std::array<Entry, size> slots_{[] {
    std::array<Entry, size> a{};
    for (Entry& e : a) e.keyword.kind = no_keyword;
    return a;
  }()};
};

namespace {

using Pairs = std::vector<std::pair<std::string_view, Keyword>>;

// One (lexeme, token) pair per lexeme of a group.
void all(Pairs& out, Keyword k, std::initializer_list<std::string_view> lexemes) {
  for (std::string_view l : lexemes) out.emplace_back(l, k);
}

Keyword plain(Token kind) { return {kind, {}}; }
Keyword function(sql::Type result, bool aggregate) { return {TOK_FUNCTION, {result, aggregate}}; }

Pairs keyword_list() {
  Pairs p = {
      {"as", plain(TOK_AS)},
      {"on", plain(TOK_ON)},
      {"conflict", plain(TOK_CONFLICT)},
      {"using", plain(TOK_USING)},
      {"natural", plain(TOK_NATURAL)},
      {"join", plain(TOK_JOIN)},
      {"between", plain(TOK_BETWEEN)},
      {"and", plain(TOK_AND)},
      {"escape", plain(TOK_ESCAPE)},
      {"not", plain(TOK_NOT)},
      {"null", plain(TOK_NULL)},
      {"unique", plain(TOK_UNIQUE)},
      {"primary", plain(TOK_PRIMARY)},
      {"key", plain(TOK_KEY)},
      {"default", plain(TOK_DEFAULT)},
      {"precision", plain(TOK_PRECISION)},
      {"varying", plain(TOK_VARYING)},
      {"charset", plain(TOK_CHARSET)},
      {"collate", plain(TOK_COLLATE)},
      {"national", plain(TOK_NATIONAL)},
      {"ascii", plain(TOK_ASCII)},
      {"unicode", plain(TOK_UNICODE)},
      {"distinct", plain(TOK_DISTINCT)},
      {"character", plain(TOK_CHARACTER)},
      {"binary", plain(TOK_BINARY)},
      {"all", plain(TOK_ALL)},
      {"any", plain(TOK_ANY)},
      {"some", plain(TOK_SOME)},
      {"order", plain(TOK_ORDER)},
      {"by", plain(TOK_BY)},
      {"limit", plain(TOK_LIMIT)},
      {"desc", plain(TOK_DESC)},
      {"asc", plain(TOK_ASC)},
      {"offset", plain(TOK_OFFSET)},
      {"select", plain(TOK_SELECT)},
      {"create", plain(TOK_CREATE)},
      {"table", plain(TOK_TABLE)},
      {"view", plain(TOK_VIEW)},
      {"insert", plain(TOK_INSERT)},
      {"replace", plain(TOK_REPLACE)},
      {"update", plain(TOK_UPDATE)},
      {"delete", plain(TOK_DELETE)},
      {"from", plain(TOK_FROM)},
      {"or", plain(TOK_OR)},
      {"into", plain(TOK_INTO)},
      {"values", plain(TOK_VALUES)},
      {"where", plain(TOK_WHERE)},
      {"set", plain(TOK_SET)},
      {"in", plain(TOK_IN)},
      {"group", plain(TOK_GROUP)},
      {"having", plain(TOK_HAVING)},
      {"union", plain(TOK_UNION)},
      {"except", plain(TOK_EXCEPT)},
      {"intersect", plain(TOK_INTERSECT)},
      {"cross", plain(TOK_CROSS)},
      {"temporary", plain(TOK_TEMPORARY)},
      {"if", plain(TOK_IF)},
      {"exists", plain(TOK_EXISTS)},
      {"foreign", plain(TOK_FOREIGN)},
      {"global", plain(TOK_GLOBAL)},
      {"local", plain(TOK_LOCAL)},
      {"value", plain(TOK_VALUE)},
      {"references", plain(TOK_REFERENCES)},
      {"check", plain(TOK_CHECK)},
      {"date", plain(TOK_DATE)},
      {"time", plain(TOK_TIME)},
      {"timestamp", plain(TOK_TIMESTAMP)},
      {"alter", plain(TOK_ALTER)},
      {"add", plain(TOK_ADD)},
      {"cascade", plain(TOK_CASCADE)},
      {"restrict", plain(TOK_RESTRICT)},
      {"drop", plain(TOK_DROP)},
      {"constraint", plain(TOK_CONSTRAINT)},
      {"after", plain(TOK_AFTER)},
      {"index", plain(TOK_INDEX)},
      {"fulltext", plain(TOK_FULLTEXT)},
      {"unsigned", plain(TOK_UNSIGNED)},
      {"first", plain(TOK_FIRST)},
      {"column", plain(TOK_COLUMN)},
      {"like", plain(TOK_LIKE)},
      {"case", plain(TOK_CASE)},
      {"when", plain(TOK_WHEN)},
      {"then", plain(TOK_THEN)},
      {"else", plain(TOK_ELSE)},
      {"end", plain(TOK_END)},
      {"isnull", plain(TOK_TEST_NULL)},
      {"notnull", plain(TOK_TEST_NULL)},
  };
  all(p, function(sql::Type::Int, true), {"max", "min", "count", "sum", "avg"});
  all(p, function(sql::Type::Int, false), {"length", "random"});
  all(p, function(sql::Type::Text, false), {"concat", "lower", "upper"});
  all(p, function(sql::Type::Any, false), {"coalesce"});
  all(p, plain(TOK_DATETIME_FUNC),
      {"current_date", "current_timestamp", "current_time", "localtime", "localtimestamp", "now",
       "unix_timestamp"});
  all(p, plain(TOK_CONFLICT_ALGO), {"ignore", "abort", "fail", "rollback"});
  all(p, plain(TOK_JOIN_TYPE1), {"left", "right", "full"});
  all(p, plain(TOK_JOIN_TYPE2), {"inner", "outer"});
  all(p, plain(TOK_LIKE_OP), {"glob", "regexp", "match"});
  all(p, plain(TOK_AUTOINCREMENT), {"autoincrement", "auto_increment"});
  all(p, plain(TOK_T_INTEGER),
      {"integer", "int", "smallint", "bigint", "tinyint", "mediumint", "middleint", "serial",
       "identity", "numeric", "decimal", "dec", "fixed", "number"});
  all(p, plain(TOK_T_BOOLEAN), {"bool", "boolean"});
  all(p, plain(TOK_T_FLOAT),
      {"float", "real", "double", "float4", "float8", "int1", "int2", "int3", "int4", "int8"});
  all(p, plain(TOK_T_BLOB), {"blob", "varbinary", "tinyblob", "mediumblob", "longblob"});
  all(p, plain(TOK_T_TEXT),
      {"text", "char", "varchar", "tinytext", "mediumtext", "longtext", "varchar2"});
  all(p, plain(TOK_T_DATETIME), {"datetime", "year"});
  return p;
}

Token keyword(const Keyword& k, Value& value) {
  if (k.kind == TOK_FUNCTION) value.fn = k.fn;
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
    for (auto& [lexeme, keyword] : keyword_list()) t.add(lexeme, keyword);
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
  throw ParseError();
}

Token Lexer::rule_main(Value& value) {
  for (;;) {
    if (at_end()) {
      match(0);
      return TOK_EOF;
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
        return TOK_LPAREN;
      case ')':
        match(1);
        --paren_depth_;
        return TOK_RPAREN;
      case ',': match(1); return TOK_COMMA;
      case '.': match(1); return TOK_DOT;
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
        return TOK_MINUS;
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
        return TOK_NUM_DIV_OP;
      case '*': match(1); return TOK_ASTERISK;
      case '=':
        if (next == '=') {
          match(2);
          return TOK_NUM_EQ_OP;
        }
        match(1);
        return TOK_EQUAL;
      case '!':
        if (next == '=') {
          match(2);
          return TOK_NUM_EQ_OP;
        }
        match(1);
        return TOK_EXCL;
      case '~': match(1); return TOK_TILDE;
      case '|':
        if (next == '|') {
          match(2);
          return TOK_CONCAT_OP;
        }
        match(1);
        return TOK_NUM_BINARY_OP;
      case '+': match(1); return TOK_PLUS;
      case '%': match(1); return TOK_NUM_DIV_OP;
      case '&': match(1); return TOK_NUM_BINARY_OP;
      case '<':
        if (next == '<') {
          match(2);
          return TOK_NUM_BINARY_OP;
        }
        if (next == '>') {
          match(2);
          return TOK_NUM_EQ_OP;
        }
        match(next == '=' ? 2 : 1);
        return TOK_NUM_CMP_OP;
      case '>':
        if (next == '>') {
          match(2);
          return TOK_NUM_BINARY_OP;
        }
        match(next == '=' ? 2 : 1);
        return TOK_NUM_CMP_OP;
      case '?': {
        match(1);
        std::size_t start = offset(lexeme_);
        value.param = parser_actions::Placeholder{{}, {start, start + 1}};
        return TOK_PARAM;
      }
      case ':':
      case '@':
        if (is_letter(next)) return placeholder(value);
        match(1);
        error("ruleMain");
      case '"':
        match(1);
        value.text = quoted('"', true, "quote");
        return TOK_IDENT;
      case '\'':
        match(1);
        value.text = quoted('\'', true, "single quote");
        return TOK_TEXT;
      case '`':
        match(1);
        value.text = quoted('`', true, "back quote");
        return TOK_IDENT;
      case '[':
        match(1);
        value.text = quoted(']', false, "bracket");
        return TOK_IDENT;
      default:
        if ((c == 'x' || c == 'X') && next == '\'') {
          match(2);
          value.text = quoted('\'', true, "single quote");
          return TOK_BLOB;
        }
        if (is_letter(c)) return identifier_or_keyword(value);
        if (is_digit(c)) return number(value);
        match(1);
        error("ruleMain");
    }
  }
}

Token Lexer::identifier_or_keyword(Value& value) {
  // One pass scans the word and folds it to lower case into a key.
  char lowered[Key::bytes] = {};
  std::size_t n = 0;
  char changed = 0;  // non-zero once folding changed a character
  for (const char* p = cur_; p < end_; ++p, ++n) {
    char c = folded[static_cast<unsigned char>(*p)];
    if (c == 0) break;
    changed |= static_cast<char>(c ^ *p);
    if (n < Key::longest) lowered[n] = c;
  }
  match(n);
  if (n <= Key::longest)
    if (const Keyword* k = keywords_.find(Key::of(lowered))) return keyword(*k, value);
  // A name already in lower case is viewed where it stands.
  if (!changed) {
    value.text = std::string_view(lexeme_, n);
    return TOK_IDENT;
  }
  std::string name(lexeme_, n);
  for (char& ch : name) ch = to_lower(ch);
  value.text = keep(std::move(name));
  return TOK_IDENT;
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
    return TOK_FLOAT;
  }
  match(static_cast<std::size_t>(p - cur_));
  value.integer = n;
  return TOK_INTEGER;
}

Token Lexer::placeholder(Value& value) {
  const char* p = cur_ + 2;
  while (p < end_ && is_ident_char(*p)) ++p;
  match(static_cast<std::size_t>(p - cur_));
  std::string_view name(lexeme_ + 1, static_cast<std::size_t>(cur_ - lexeme_ - 1));
  value.param = parser_actions::Placeholder{name, {offset(lexeme_), offset(cur_)}};
  return TOK_PARAM;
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
  const char* p = cur_;
  while (p < end_ && *p != '\n') ++p;
  if (p != cur_) match(static_cast<std::size_t>(p - cur_));
  if (p == end_) return;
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
  if (!lexer.ignoring() || t == TOK_EOF) return t;
  return TOK_IGNORED;
}

}  // namespace sql_lexer

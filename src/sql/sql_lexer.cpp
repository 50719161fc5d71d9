#include "sql/sql_lexer.h"

#include <array>
#include <cstdint>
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
    if (slots_[i].keyword.kind != no_keyword)
      throw error::Failure("Lexeme " + lexeme + " is already associated with keyword.");
    slots_[i] = Entry{std::move(lexeme), k};
  }

  struct Entry {
    std::string lexeme;
    Keyword keyword;
  };

  // `lowered` is already in lower case; `h` is its hash.
  const Entry* find(std::string_view lowered, std::uint32_t h) const {
    const Entry& e = slots_[slot(lowered, h)];
    return e.keyword.kind == no_keyword ? nullptr : &e;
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
    while (slots_[i].keyword.kind != no_keyword && slots_[i].lexeme != key) i = (i + 1) & (size - 1);
    return i;
  }

  std::array<Entry, size> slots_{[] {
    std::array<Entry, size> a;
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

Keyword plain(Token kind) { return {kind}; }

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
  // Typed by the function table; as keywords, they are names of columns
  // only where a name cannot be a function's.
  all(p, plain(TOK_FUNCTION),
      {"max", "min", "count", "sum", "avg", "length", "random", "concat", "lower", "upper",
       "coalesce"});
  all(p, plain(TOK_DATETIME_FUNC),
      {"current_date", "current_timestamp", "current_time", "localtime", "localtimestamp", "now",
       "unix_timestamp"});
  all(p, plain(TOK_CONFLICT_ALGO), {"ignore", "abort", "fail"});
  // A conflict algorithm, and a statement of its own.
  p.emplace_back("rollback", plain(TOK_ROLLBACK));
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
  values_calls_ = false;
  previous_ = before_previous_ = first_ = TOK_EOF;
  after_order_by_ = after_select_ = false;
  if (!kept_.empty()) kept_.clear();  // mostly empty: names in lower case are viewed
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
      return TOK_EOF;
    }
    char c = *cur_;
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
      // Only a trigger's body holds one: the splitter ends statements there.
      case ';': match(1); return TOK_SEMICOLON;
      case '.': match(1); return TOK_DOT;
      case '#':
        match(1);
        line_comment();
        continue;
      case '-':
        if (next() == '-') {
          match(2);
          line_comment();
          continue;
        }
        match(1);
        return TOK_MINUS;
      case '/':
        if (next() == '/') {
          match(2);
          line_comment();
          continue;
        }
        if (next() == '*') {
          match(2);
          bracketed_comment();
          continue;
        }
        match(1);
        return TOK_NUM_DIV_OP;
      case '*': match(1); return TOK_ASTERISK;
      case '=':
        if (next() == '=') {
          match(2);
          return TOK_NUM_EQ_OP;
        }
        match(1);
        return TOK_EQUAL;
      case '!':
        if (next() == '=') {
          match(2);
          return TOK_NUM_EQ_OP;
        }
        match(1);
        return TOK_EXCL;
      case '~': match(1); return TOK_TILDE;
      case '|':
        if (next() == '|') {
          match(2);
          return TOK_CONCAT_OP;
        }
        match(1);
        return TOK_NUM_BINARY_OP;
      case '+': match(1); return TOK_PLUS;
      case '%': match(1); return TOK_NUM_DIV_OP;
      case '&': match(1); return TOK_NUM_BINARY_OP;
      case '<':
        if (next() == '<') {
          match(2);
          return TOK_NUM_BINARY_OP;
        }
        if (next() == '>') {
          match(2);
          return TOK_NUM_EQ_OP;
        }
        match(next() == '=' ? 2 : 1);
        return TOK_NUM_CMP_OP;
      case '>':
        if (next() == '>') {
          match(2);
          return TOK_NUM_BINARY_OP;
        }
        match(next() == '=' ? 2 : 1);
        return TOK_NUM_CMP_OP;
      case '?': {
        if (is_digit(next())) return numbered_placeholder(value);
        match(1);
        std::size_t start = offset(lexeme_);
        value.param = parser_actions::Placeholder{{}, {start, start + 1}};
        return TOK_PARAM;
      }
      case ':':
      case '@':
        if (is_letter(next())) return placeholder(value);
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
        if ((c == 'x' || c == 'X') && next() == '\'') {
          match(2);
          value.text = quoted('\'', true, "single quote");
          return TOK_BLOB;
        }
        if ((c == 'n' || c == 'N') && next() == '\'') {
          match(2);
          value.text = quoted('\'', true, "single quote");
          return TOK_TEXT;
        }
        if (is_letter(c) || c == '_') return identifier_or_keyword(value);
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
    if (const KeywordTable::Entry* k = keywords_.find(std::string_view(lowered, n), h)) {
      // The lexeme, in lower case, for the keywords that may be names.
      value.text = k->lexeme;
      return k->keyword.kind;
    }
  // A name already in lower case is viewed where it stands.
  if (as_written) {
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

Token Lexer::numbered_placeholder(Value& value) {
  const char* p = cur_ + 1;
  while (p < end_ && is_digit(*p)) ++p;
  match(static_cast<std::size_t>(p - cur_));
  // ?NNN is named _nNNN: no name after ":" or "@" starts with "_", and no
  // positional name _k of a "?" has a letter.
  value.param = parser_actions::Placeholder{keep("_n" + std::string(lexeme_ + 1, cur_)),
                                            {offset(lexeme_), offset(cur_)}};
  return TOK_PARAM;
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
      // A string may span lines; a quoted name may not.
      if (close != '\'') error("EOL before terminating " + std::string(what));
      if (!as_written) text += '\n';
      continue;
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

bool Lexer::ends_operand(Token t) {
  switch (t) {
    case TOK_IDENT: case TOK_INTEGER: case TOK_FLOAT: case TOK_TEXT:
    case TOK_BLOB: case TOK_PARAM: case TOK_RPAREN: case TOK_NULL:
    case TOK_DATETIME_FUNC: case TOK_END: case TOK_VALUE: case TOK_KEY:
    case TOK_FUNCTION: case TOK_T_TEXT: case TOK_T_INTEGER: case TOK_T_FLOAT:
    case TOK_T_BLOB: case TOK_T_BOOLEAN: case TOK_T_DATETIME: case TOK_DATE:
    case TOK_TIME: case TOK_TIMESTAMP: case TOK_FIRST: case TOK_AFTER:
      return true;
    default:
      return false;
  }
}

const char* Lexer::after_blanks() const {
  const char* p = cur_;
  for (;;) {  // past blanks and comments
    while (p < end_ && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')) ++p;
    std::string_view rest(p, static_cast<std::size_t>(end_ - p));
    if (rest.starts_with("--") || rest.starts_with("//") || rest.starts_with("#")) {
      while (p < end_ && *p != '\n') ++p;
    } else if (rest.starts_with("/*")) {
      std::size_t close = rest.find("*/", 2);
      if (close == std::string_view::npos) return end_;
      p += close + 2;
    } else {
      return p;
    }
  }
}

Token Lexer::keyword_at(const char*& p) const {
  char lowered[KeywordTable::longest];
  std::uint32_t h = KeywordTable::hash_start;
  std::size_t n = 0;
  for (; p < end_ && folded[static_cast<unsigned char>(*p)]; ++p, ++n) {
    char c = folded[static_cast<unsigned char>(*p)];
    if (n < KeywordTable::longest) lowered[n] = c;
    h = KeywordTable::hash_step(h, c);
  }
  const KeywordTable::Entry* k = n <= KeywordTable::longest ? keywords_.find(std::string_view(lowered, n), h) : nullptr;
  return k ? k->keyword.kind : TOK_IDENT;
}

bool Lexer::operand_follows() const {
  const char* p = after_blanks();
  if (p == end_) return false;
  if (!is_letter(*p) && *p != '_') return std::string_view("0123456789'\"`[(?:@-+~!").find(*p) != std::string_view::npos;
  Token kind = keyword_at(p);
  if (kind == TOK_IDENT) return true;
  return ends_operand(kind) || kind == TOK_NOT || kind == TOK_DISTINCT ||
         kind == TOK_CASE || kind == TOK_EXISTS;
}

bool Lexer::char_follows(char c) const {
  const char* p = after_blanks();
  return p < end_ && *p == c;
}

bool Lexer::word_follows(std::string_view word) const {
  const char* p = after_blanks();
  for (char w : word) {
    if (p == end_ || to_lower(*p) != w) return false;
    ++p;
  }
  return p == end_ || !is_ident_char(*p);
}

bool Lexer::name_follows() const {
  const char* p = after_blanks();
  if (p == end_) return false;
  if (*p == '"' || *p == '`' || *p == '[') return true;
  return (is_letter(*p) || *p == '_') && keyword_at(p) == TOK_IDENT;
}

bool Lexer::changes_data() const {
  return first_ == TOK_INSERT || first_ == TOK_REPLACE || first_ == TOK_UPDATE || first_ == TOK_DELETE ||
         first_ == TOK_WITH;
}

bool Lexer::starts_with_clause(Token before, Token before_that) const {
  // No statement started with "with" before.
  if (before == TOK_EOF) return true;
  // Elsewhere "with" followed by a name was a column and its type, or a
  // type's words, in a table definition (after the table's name, ADD or
  // COLUMN and "(", or after a name), or in CAST(e AS ...); never a name
  // after "(" of a subquery, after "AS" outside parentheses, or after an
  // INSERT's table or columns.
  if (!name_follows()) return false;
  switch (before) {
    case TOK_LPAREN:
      return before_that != TOK_IDENT && before_that != TOK_ADD && before_that != TOK_COLUMN;
    case TOK_AS:
      return paren_depth_ == 0;
    case TOK_IDENT:
    case TOK_RPAREN:
      return paren_depth_ == 0 && (first_ == TOK_INSERT || first_ == TOK_REPLACE);
    default:
      return false;
  }
}

Token Lexer::in_context(Token t, const Value& value) {
  struct Word {
    Token after;
    std::string_view word;
    Token kind;
  };
  static constexpr Word words[] = {
      {TOK_CREATE, "temp", TOK_TEMPORARY},      {TOK_CREATE, "trigger", TOK_TRIGGER},
      {TOK_CREATE, "virtual", TOK_VIRTUAL},     {TOK_CREATE, "database", TOK_DATABASE},
      {TOK_CREATE, "schema", TOK_DATABASE},     {TOK_TEMPORARY, "trigger", TOK_TRIGGER},
      {TOK_DROP, "trigger", TOK_TRIGGER},       {TOK_DROP, "database", TOK_DATABASE},
      {TOK_DROP, "schema", TOK_DATABASE},
  };
  Token before = previous_;
  Token before_that = before_previous_;
  before_previous_ = previous_;
  previous_ = t;
  if (before == TOK_EOF) first_ = t;
  if (t == TOK_BY && before == TOK_ORDER) after_order_by_ = true;
  if (t == TOK_SELECT) after_select_ = true;
  if (t == TOK_VALUES && values_calls_) return previous_ = TOK_VALUES_CALL;
  if (t != TOK_IDENT || !is_letter(*lexeme_)) return t;
  std::string_view w = value.text;
  if (w == "is" && ends_operand(before) && operand_follows()) return previous_ = TOK_IS;
  if (w == "with" && starts_with_clause(before, before_that)) return previous_ = TOK_WITH;
  // After a call: a name there was an alias, never followed by "(" or a name.
  if (before == TOK_RPAREN && w == "filter" && char_follows('(')) return previous_ = TOK_FILTER;
  if (before == TOK_RPAREN && w == "over" && (char_follows('(') || name_follows()))
    return previous_ = TOK_OVER;
  // After an operand, "returning" was an alias, followed by no operand.
  if (w == "returning" && paren_depth_ == 0 && changes_data() &&
      (ends_operand(before) || before == TOK_VALUES) && (operand_follows() || char_follows('*')))
    return previous_ = TOK_RETURNING;
  // WINDOW name AS: after an operand of a query, "window" was an alias,
  // never followed by a name.
  if (w == "window" && after_select_ && ends_operand(before) && name_follows()) return previous_ = TOK_WINDOW;
  // NULLS FIRST|LAST after an ORDER BY item.
  if (w == "nulls" && after_order_by_ &&
      (ends_operand(before) || before == TOK_ASC || before == TOK_DESC) &&
      (word_follows("first") || word_follows("last")))
    return previous_ = TOK_NULLS;
  for (const Word& w : words)
    if (w.after == before && w.word == value.text) return previous_ = w.kind;
  return t;
}

}  // namespace sql_lexer

#include "sql/sql_lexer.h"

#include <algorithm>
#include <array>
#include <bit>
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
};

// A word of up to `longest` identifier characters as three words, case
// folded by setting each character's 0x20 bit (which maps '_' to 0x7F, a
// byte no other identifier character gives) and padded with zero bytes,
// which no folded character is: equal keys are words equal but for case,
// and comparing or hashing one takes a few word operations.
struct Key {
  static constexpr std::size_t longest = 17;  // "current_timestamp"
  static constexpr std::size_t bytes = 24;
  std::uint64_t words[3];

  // The key of the `n` (up to `longest`) identifier characters at `s`; the
  // text at `s` ends at `end`, and whole words are read from it where it is
  // long enough.
  static Key of(const char* s, std::size_t n, const char* end) {
    Key k;
    if (end - s >= static_cast<std::ptrdiff_t>(bytes)) {
      std::memcpy(k.words, s, bytes);
    } else {
      std::memset(k.words, 0, bytes);
      std::memcpy(k.words, s, n);
    }
    for (std::size_t i = 0; i < 3; ++i) k.words[i] = (k.words[i] | fold_bits) & kept[n][i];
    return k;
  }
  bool operator==(const Key&) const = default;

  // The eight bytes at `s`, of which the first `n` (up to 8) are a word's,
  // as memory holds them; zero past the text's end at `end`.
  static std::uint64_t first_bytes(const char* s, std::size_t n, const char* end) {
    std::uint64_t w;
    if (end - s >= 8) {
      std::memcpy(&w, s, 8);
    } else {
      // Byte by byte rather than a copy of n bytes, which would be a call.
      unsigned char b[8] = {};
      for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<unsigned char>(s[i]);
      std::memcpy(&w, b, 8);
    }
    return w;
  }
  // The first word of the key of a word of up to 8 characters, whose other
  // two words are zero (most names and keywords), from its first_bytes.
  static std::uint64_t short_of(std::uint64_t bytes, std::size_t n) { return (bytes | fold_bits) & kept[n][0]; }
  // Whether that word's characters are their own key: none is an upper-case
  // letter, nor a '_'.
  static bool folds_to_itself(std::uint64_t bytes, std::size_t n) {
    return (bytes & kept[n][0]) == short_of(bytes, n);
  }

 private:
  static constexpr std::uint64_t fold_bits = 0x2020202020202020u;
  // For each word length, the bits of the words that hold its characters,
  // as memory holds them.
  static constexpr auto kept = [] {
    std::array<std::array<std::uint64_t, 3>, longest + 1> m{};
    for (std::size_t n = 0; n <= longest; ++n) {
      std::array<unsigned char, bytes> b{};
      for (std::size_t j = 0; j < n; ++j) b[j] = 0xFF;
      m[n] = std::bit_cast<std::array<std::uint64_t, 3>>(b);
    }
    return m;
  }();
};

// Open addressing over a power-of-two table, built once at start; lookups
// take the key of the word, made from the text where it stands, without
// allocating.
class KeywordTable {
 public:
  struct Entry {
    Key key;
    std::string_view lexeme;  // in lower case
    Keyword keyword;
    bool contextual;  // a word Lexer::in_context looks at
  };

  // `lexeme` is in lower case and outlives the table (a literal).
  void add(std::string_view lexeme, Keyword k) {
    Key key = Key::of(lexeme.data(), lexeme.size(), lexeme.data() + lexeme.size());
    std::size_t i = slot(key);
    if (slots_[i].keyword.kind != no_keyword)
      throw error::Failure("Lexeme " + std::string(lexeme) + " is already associated with keyword.");
    const bool contextual =
        k.kind == TOK_IDENT || k.kind == TOK_BY || k.kind == TOK_SELECT || k.kind == TOK_VALUES;
    slots_[i] = Entry{key, lexeme, k, contextual};
  }

  const Entry* find(const Key& key) const {
    const Entry& e = slots_[slot(key)];
    return e.keyword.kind == no_keyword ? nullptr : &e;
  }

  // find(Key{word, 0, 0}) for a short_of word, hashing and comparing one
  // word instead of three. A second word of zero means a key of at most 8
  // characters (folded characters are never zero), as the word's is.
  const Entry* find_short(std::uint64_t word) const {
    for (std::size_t i = hash_words(word, 0, 0);; i = (i + 1) & (size - 1)) {
      const Entry* e = slots_.data() + i;
      if (e->keyword.kind == no_keyword) return nullptr;
      if (e->key.words[0] == word && e->key.words[1] == 0) return e;
    }
  }

 private:
  static constexpr int bits = 10;
  static constexpr std::size_t size = std::size_t{1} << bits;

  // Multiplicative hashing of the words; the top bits are the best mixed.
  static std::size_t hash(const Key& k) { return hash_words(k.words[0], k.words[1], k.words[2]); }
  static std::size_t hash_words(std::uint64_t w0, std::uint64_t w1, std::uint64_t w2) {
    std::uint64_t h = w0 ^ (w1 * 0x9E3779B97F4A7C15u) ^ (w2 * 0xC2B2AE3D27D4EB4Fu);
    return static_cast<std::size_t>((h * 0xFF51AFD7ED558CCDu) >> (64 - bits));
  }

  // The slot holding `key`, or the empty slot where it would go.
  std::size_t slot(const Key& key) const {
    std::size_t i = hash(key);
    while (slots_[i].keyword.kind != no_keyword && !(slots_[i].key == key)) i = (i + 1) & (size - 1);
    return i;
  }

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
       "identity", "numeric", "decimal", "dec", "fixed", "number", "int1", "int2", "int3", "int4",
       "int8"});
  all(p, plain(TOK_T_BOOLEAN), {"bool", "boolean"});
  all(p, plain(TOK_T_FLOAT), {"float", "real", "double", "float4", "float8"});
  all(p, plain(TOK_T_BLOB), {"blob", "varbinary", "tinyblob", "mediumblob", "longblob"});
  all(p, plain(TOK_T_TEXT),
      {"text", "char", "varchar", "tinytext", "mediumtext", "longtext", "varchar2"});
  all(p, plain(TOK_T_DATETIME), {"datetime", "year"});
  // The names context_keyword may turn into keywords: a word's look-up tells
  // whether it is one, and every other name passes in_context at once.
  all(p, plain(TOK_IDENT),
      {"is", "with", "filter", "over", "returning", "window", "nulls", "temp", "trigger",
       "virtual", "database", "schema"});
  return p;
}

// Per byte: whether a word may start with it (a letter or '_'), in one
// look-up.
constexpr std::array<bool, 256> word_start = [] {
  std::array<bool, 256> t{};
  for (int c = 0; c < 256; ++c) t[c] = is_letter(static_cast<char>(c)) || c == '_';
  return t;
}();

// What a failure to find the closing quote `close` calls it.
std::string_view closing_name(char close) {
  switch (close) {
    case '"': return "quote";
    case '\'': return "single quote";
    case '`': return "back quote";
    default: return "bracket";
  }
}

// The token of the keyword `k`, with its lexeme in lower case as its value
// for the keywords that may be names; `contextual` says whether in_context
// looks at it.
Token keyword_token(const KeywordTable::Entry& k, Value& value, bool& contextual) {
  value.text = k.lexeme;
  contextual = k.contextual;
  return k.keyword.kind;
}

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

std::vector<std::string_view> keyword_words() {
  std::vector<std::string_view> words;
  for (const auto& [lexeme, keyword] : keyword_list()) words.push_back(lexeme);
  return words;
}

Lexer::Lexer(const error::Log& log) : log_(log), keywords_(keyword_table()) {}

void Lexer::reset(const std::string& text) {
  begin_ = text.c_str();
  end_ = begin_ + text.size();
  cur_ = lexeme_ = line_start_ = begin_;
  line_ = 1;
  paren_depth_ = 0;
  ignoring_ = false;
  values_calls_ = false;
  previous_ = before_paren_ = TOK_EOF;
  after_order_by_ = after_select_ = contextual_ = false;
  placeholder_count_ = 0;
  // Mostly empty: names in lower case are viewed, placeholders kept in place.
  if (!kept_.empty() || !more_placeholders_.empty()) drop_kept();
}

void Lexer::drop_kept() {
  kept_.clear();
  more_placeholders_.clear();
}

std::string_view Lexer::keep(std::string s) { return kept_.emplace_back(std::move(s)); }

sql_parser::PlaceholderRef Lexer::keep(parser_actions::Placeholder p) {
  if (placeholder_count_ == first_placeholders_.size()) return keep_more(p);
  return {&(first_placeholders_[placeholder_count_++] = p)};
}

sql_parser::PlaceholderRef Lexer::keep_more(parser_actions::Placeholder p) {
  return {&more_placeholders_.emplace_back(p)};
}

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

bool Lexer::word_here() const {
  // cur_[1] is at most the NUL at end_.
  char c = *cur_;
  return word_start[static_cast<unsigned char>(c)] && !(cur_[1] == '\'' && quote_prefix(c));
}

Token Lexer::rule_main(Value& value) {
  // Spaces and a word: most tokens. This path calls nothing but the rare
  // paths of a word, so that it saves and restores no registers; the rest
  // is rule_other's.
  skip_spaces();
  if (word_here()) return identifier_or_keyword(value);
  return rule_other(value);
}

Token Lexer::rule_other(Value& value) {
  // Every path ends in a return or a tail call, so that this one saves no
  // registers either; blanks and comments loop in past_blanks.
  char c = *cur_;
  switch (c) {
    case '\0':  // the NUL at end_, or one of the text's own
      if (!at_end()) return literal(value);
      match(0);
      return TOK_EOF;
    case '\t':
    case '\r':
    case '\n':
    case '#':
      return past_blanks(value);
    case '(':
      match(1);
      before_paren_ = previous_;
      if (++paren_depth_ > max_paren_depth) nested_too_deep();
      return TOK_LPAREN;
    case ')':
      match(1);
      --paren_depth_;
      return TOK_RPAREN;
    case ',': return matched(1, TOK_COMMA);
    // Only a trigger's body holds one: the splitter ends statements there.
    case ';': return matched(1, TOK_SEMICOLON);
    case '.': return matched(1, TOK_DOT);
    case '-':
      if (next() == '-') return past_blanks(value);
      return matched(1, TOK_MINUS);
    case '/':
      if (next() == '/' || next() == '*') return past_blanks(value);
      return matched(1, TOK_NUM_DIV_OP);
    case '*': return matched(1, TOK_ASTERISK);
    case '=': return next() == '=' ? matched(2, TOK_NUM_EQ_OP) : matched(1, TOK_EQUAL);
    case '!': return next() == '=' ? matched(2, TOK_NUM_EQ_OP) : matched(1, TOK_EXCL);
    case '~': return matched(1, TOK_TILDE);
    case '|': return next() == '|' ? matched(2, TOK_CONCAT_OP) : matched(1, TOK_NUM_BINARY_OP);
    case '+': return matched(1, TOK_PLUS);
    case '%': return matched(1, TOK_NUM_DIV_OP);
    case '&': return matched(1, TOK_NUM_BINARY_OP);
    case '<':
      if (next() == '<') return matched(2, TOK_NUM_BINARY_OP);
      if (next() == '>') return matched(2, TOK_NUM_EQ_OP);
      return matched(next() == '=' ? 2 : 1, TOK_NUM_CMP_OP);
    case '>':
      if (next() == '>') return matched(2, TOK_NUM_BINARY_OP);
      return matched(next() == '=' ? 2 : 1, TOK_NUM_CMP_OP);
    case '?':
      return is_digit(next()) ? numbered_placeholder(value) : positional_placeholder(value);
    case ':':
    case '@':
      return placeholder(value);
    case '"': return quoted(value, TOK_IDENT, 1, '"');
    case '\'': return quoted(value, TOK_TEXT, 1, '\'');
    case '`': return quoted(value, TOK_IDENT, 1, '`');
    case '[': return quoted(value, TOK_IDENT, 1, ']');
    default:
      return literal(value);
  }
}

Token Lexer::literal(Value& value) {
  char c = *cur_;
  if ((c == 'x' || c == 'X') && next() == '\'') return quoted(value, TOK_BLOB, 2, '\'');
  if ((c == 'n' || c == 'N') && next() == '\'') return quoted(value, TOK_TEXT, 2, '\'');
  if (is_digit(c)) return number(value);
  match(1);
  error("ruleMain");
}

Token Lexer::past_blanks(Value& value) {
  for (;;) {
    char c = *cur_;  // the NUL at end_ at the end
    if (c == ' ') {
      skip_spaces();
    } else if (c == '\t' || c == '\r') {
      match(1);
    } else if (c == '\n') {
      match(1);
      advance_line();
    } else if (c == '#') {
      match(1);
      line_comment();
    } else if ((c == '-' || c == '/') && next() == c) {
      match(2);
      line_comment();
    } else if (c == '/' && next() == '*') {
      match(2);
      bracketed_comment();
    } else {
      return rule_main(value);
    }
  }
}

Token Lexer::identifier_or_keyword(Value& value) {
  const char* p = cur_ + 1;  // past the word's start, which word_here saw
  // No bound check: the NUL at end_ is no identifier character.
  while (is_ident_char(*p)) ++p;
  std::size_t n = static_cast<std::size_t>(p - cur_);
  match(n);
  if (n > 8) return long_word(value);
  const std::uint64_t bytes = Key::first_bytes(lexeme_, n, end_);
  if (const KeywordTable::Entry* k = keywords_.find_short(Key::short_of(bytes, n)))
    return keyword_token(*k, value, contextual_);
  // The common name, in lower case and without '_', is viewed at once.
  if (Key::folds_to_itself(bytes, n)) {
    value.text = std::string_view(lexeme_, cur_);
    return TOK_IDENT;
  }
  return name(value);
}

Token Lexer::long_word(Value& value) {
  std::size_t n = static_cast<std::size_t>(cur_ - lexeme_);
  if (const KeywordTable::Entry* k = n <= Key::longest ? keywords_.find(Key::of(lexeme_, n, end_)) : nullptr)
    return keyword_token(*k, value, contextual_);
  return name(value);
}

Token Lexer::name(Value& value) {
  // A name already in lower case is viewed where it stands.
  if (std::none_of(lexeme_, cur_, [](char ch) { return to_lower(ch) != ch; })) {
    value.text = std::string_view(lexeme_, cur_);
    return TOK_IDENT;
  }
  std::string lower(lexeme_, cur_);
  for (char& ch : lower) ch = to_lower(ch);
  value.text = keep(std::move(lower));
  return TOK_IDENT;
}

void Lexer::nested_too_deep() {
  throw error::Failure("parentheses nested more than " + std::to_string(max_paren_depth) +
                       " levels deep");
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

Token Lexer::positional_placeholder(Value& value) {
  match(1);
  std::size_t start = offset(lexeme_);
  value.param = keep(parser_actions::Placeholder{{}, {start, start + 1}});
  return TOK_PARAM;
}

Token Lexer::numbered_placeholder(Value& value) {
  const char* p = cur_ + 1;
  while (p < end_ && is_digit(*p)) ++p;
  match(static_cast<std::size_t>(p - cur_));
  // ?NNN is named _nNNN: no name after ":" or "@" starts with "_", and no
  // positional name _k of a "?" has a letter.
  value.param = keep(parser_actions::Placeholder{keep("_n" + std::string(lexeme_ + 1, cur_)),
                                                 {offset(lexeme_), offset(cur_)}});
  return TOK_PARAM;
}

Token Lexer::placeholder(Value& value) {
  if (!is_letter(next())) {
    match(1);
    error("ruleMain");
  }
  const char* p = cur_ + 2;
  while (is_ident_char(*p)) ++p;  // up to the NUL at end_ at most
  match(static_cast<std::size_t>(p - cur_));
  std::string_view name(lexeme_ + 1, static_cast<std::size_t>(cur_ - lexeme_ - 1));
  value.param = keep(parser_actions::Placeholder{name, {offset(lexeme_), offset(cur_)}});
  return TOK_PARAM;
}

Token Lexer::quoted(Value& value, Token kind, std::size_t prefix, char close) {
  match(prefix);
  const bool doubled = close != ']';  // a doubled quote stands for itself, but in brackets
  const std::string_view what = closing_name(close);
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
      value.text = as_written ? std::string_view(start, static_cast<std::size_t>(stop - start))
                              : keep(std::move(text));
      return kind;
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

const char* Lexer::after_blanks(const char* p) const {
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
  const char* start = p;
  while (p < end_ && is_ident_char(*p)) ++p;
  std::size_t n = static_cast<std::size_t>(p - start);
  const KeywordTable::Entry* k = n <= Key::longest ? keywords_.find(Key::of(start, n, end_)) : nullptr;
  return k ? k->keyword.kind : TOK_IDENT;
}

bool Lexer::operand_follows() const {
  const char* p = after_blanks(cur_);
  if (p == end_) return false;
  if (!is_letter(*p) && *p != '_') return std::string_view("0123456789'\"`[(?:@-+~!").find(*p) != std::string_view::npos;
  Token kind = keyword_at(p);
  if (kind == TOK_IDENT) return true;
  return ends_operand(kind) || kind == TOK_NOT || kind == TOK_DISTINCT ||
         kind == TOK_CASE || kind == TOK_EXISTS;
}

bool Lexer::char_follows(char c) const {
  const char* p = after_blanks(cur_);
  return p < end_ && *p == c;
}

bool Lexer::word_follows(std::string_view word) const {
  const char* p = after_blanks(cur_);
  for (char w : word) {
    if (p == end_ || to_lower(*p) != w) return false;
    ++p;
  }
  return p == end_ || !is_ident_char(*p);
}

bool Lexer::name_follows() const {
  const char* p = after_blanks(cur_);
  if (p == end_) return false;
  if (*p == '"' || *p == '`' || *p == '[') return true;
  return (is_letter(*p) || *p == '_') && keyword_at(p) == TOK_IDENT;
}

Token Lexer::first_word() const {
  const char* p = after_blanks(begin_);
  return keyword_at(p);
}

bool Lexer::changes_data() const {
  const Token first = first_word();
  return first == TOK_INSERT || first == TOK_REPLACE || first == TOK_UPDATE || first == TOK_DELETE ||
         first == TOK_WITH;
}

bool Lexer::starts_with_clause(Token before) const {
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
      return before_paren_ != TOK_IDENT && before_paren_ != TOK_ADD && before_paren_ != TOK_COLUMN;
    case TOK_AS:
      return paren_depth_ == 0;
    case TOK_IDENT:
    case TOK_RPAREN:
      return paren_depth_ == 0 && (first_word() == TOK_INSERT || first_word() == TOK_REPLACE);
    default:
      return false;
  }
}

Token Lexer::context_keyword(std::string_view w, Token before) {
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
  if (w == "is" && ends_operand(before) && operand_follows()) return previous_ = TOK_IS;
  if (w == "with" && starts_with_clause(before)) return previous_ = TOK_WITH;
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
  for (const Word& c : words)
    if (c.after == before && c.word == w) return previous_ = c.kind;
  return TOK_IDENT;
}

}  // namespace sql_lexer

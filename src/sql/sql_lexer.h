// The lexer over one statement text: tokens for the grammar, keywords folded
// to lower case, four quoting styles, comments, placeholders with their
// positions, and what a failure report needs to know about where it stands.
#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "base/chars.h"
#include "base/error.h"
#include "sql/parser_utils.h"
#include "sql_parser.hpp"

namespace sql_lexer {

// A token's kind. The value of a token that has one (a name, a text, a
// number, a placeholder, a function) is written to the Value passed in.
using Token = sql_parser_token_kind_t;
using Value = sql_parser::Value;

class KeywordTable;

// Parsing.Parse_error: the lexer met text it cannot read (after logging
// "Lexer error : MESSAGE" on standard error).
class ParseError : public error::Exception {
 public:
  explicit ParseError(std::string message)
      : error::Exception("Parsing.Parse_error"), message_(std::move(message)) {}
  const std::string& message() const { return message_; }

 private:
  std::string message_;
};

// Every word the lexer reads as a keyword somewhere, in lower case.
std::vector<std::string_view> keyword_words();

// How deep parentheses may nest in one statement before it fails.
constexpr int max_paren_depth = 1000;

class Lexer {
 public:
  // Lexer errors are written to `log` before they are raised.
  explicit Lexer(const error::Log& log);

  // Starts over on `text`, which must outlive the lexing: offset 0, line 1.
  // The texts of identifier, string and blob tokens view `text` or the
  // lexer's own store, and stay valid until the next reset. A string, for
  // the NUL after its end, which stops the scans of blanks and names.
  void reset(const std::string& text);
  void reset(std::string&&) = delete;  // the tokens would view a dead text

  // The next token (ruleMain). Fails with ParseError on malformed input and
  // with Failure("lexing: empty token") on an unclosed bracketed comment.
  Token rule_main(Value& value);

  // Where a failure stands now: line, column just past the last lexeme,
  // that lexeme ("" at the end of the text) and the rest of the text.
  parser_utils::Position position() const;

  // Ignore mode: while it is on, parse_rule() turns every token but the end
  // of the text into IGNORED. reset() turns it off.
  void ignore_tokens(bool on) { ignoring_ = on; }
  bool ignoring() const { return ignoring_; }
  // While on, VALUES arrives as VALUES_CALL (MySQL's VALUES(c) in ON
  // DUPLICATE KEY UPDATE). reset() turns it off.
  void values_calls(bool on) { values_calls_ = on; }

  // `t`, or the keyword an unquoted name `t` is right after the token
  // before it: TRIGGER, VIRTUAL, TEMP, DATABASE after CREATE, ... . These
  // words are names everywhere else, and no statement had a name there.
  // Inline up to the words it may change, once per token.
  Token in_context(Token t, const Value& value) {
    Token before = previous_;
    previous_ = t;
    // Most tokens are none of the words below.
    if (!contextual_) return t;
    contextual_ = false;
    if (t == TOK_BY && before == TOK_ORDER) after_order_by_ = true;
    if (t == TOK_SELECT) after_select_ = true;
    if (t == TOK_VALUES && values_calls_) return previous_ = TOK_VALUES_CALL;
    if (t != TOK_IDENT) return t;
    return context_keyword(value.text, before);
  }

 private:
  bool at_end() const { return cur_ == end_; }
  std::size_t offset(const char* p) const { return static_cast<std::size_t>(p - begin_); }
  // Starts a new lexeme of `n` characters at the current position.
  void match(std::size_t n);
  // The same for the token `t` of those characters.
  Token matched(std::size_t n, Token t) {
    match(n);
    return t;
  }
  // Counts the line feed just matched.
  void advance_line();
  // The character after the current one, which is before end_: at most the
  // NUL at end_.
  char next() const { return cur_[1]; }
  [[noreturn]] void error(std::string_view message);
  // Spaces, the most common characters between tokens, in one run; the
  // token after them starts its own lexeme. The NUL at end_ ends the run;
  // a local cursor, as the text's characters could alias cur_ itself.
  void skip_spaces() {
    const char* blank = cur_;
    while (*blank == ' ') ++blank;
    cur_ = blank;
  }
  // Whether a word starts at the current position; x'..' and n'..' do not.
  // Defined, and used, in sql_lexer.cpp, beside the table it reads.
  inline bool word_here() const;
  // Whether `c` before a quote makes a blob (x'..') or a text (n'..').
  static bool quote_prefix(char c) { return c == 'x' || c == 'X' || c == 'n' || c == 'N'; }
  // Everything but spaces and a word: other blanks, comments, punctuation,
  // quotes, numbers, placeholders and the end of the text.
  Token rule_other(Value& value);
  // Blanks and comments from the current position, then the token after them.
  Token past_blanks(Value& value);

  // Inline into rule_main, once per word (where word_here() holds): defined,
  // and used, in sql_lexer.cpp.
  // What calls anything is out of line, so that the common path of a word
  // needs no registers saved: the key of a word of more than 8 characters
  // (long_word) and a name that may need folding (name).
  [[gnu::always_inline]] inline Token identifier_or_keyword(Value& value);
  Token long_word(Value& value);
  // The name just matched, in lower case.
  Token name(Value& value);
  // The tokens rule_other leaves to others: out of line, so that it makes
  // no calls but tail calls (and saves no registers).
  [[gnu::noinline]] Token number(Value& value);
  // :name or @name; ':' or '@' alone fails.
  [[gnu::noinline]] Token placeholder(Value& value);
  [[gnu::noinline]] Token positional_placeholder(Value& value);
  [[gnu::noinline]] Token numbered_placeholder(Value& value);
  // x'..', n'..' or a number; any other character fails.
  [[gnu::noinline]] Token literal(Value& value);
  // The keyword the name `w` (in lower case) is after the token `before`, or
  // IDENT.
  Token context_keyword(std::string_view w, Token before);
  // Whether `t` may end an operand, and whether one starts after the
  // current lexeme: "is" between them is the operator IS, a name elsewhere.
  static bool ends_operand(Token t);
  bool operand_follows() const;
  // The start of the next token's text at or after `p`, past blanks and
  // comments.
  const char* after_blanks(const char* p) const;
  // The keyword the word at `p` is, IDENT for none; `p` moves past the word.
  Token keyword_at(const char*& p) const;
  // What comes next: the character `c`; the word `word` (lower case); a
  // name that is no keyword, or a quoted one.
  bool char_follows(char c) const;
  bool word_follows(std::string_view word) const;
  bool name_follows() const;
  // Whether "with" starts a WITH clause after the token `before`.
  bool starts_with_clause(Token before) const;
  // The keyword the statement's first token is, IDENT for any other token:
  // read again where needed, which is seldom.
  Token first_word() const;
  // Whether the statement is INSERT, REPLACE, UPDATE or DELETE, or may be
  // one (WITH).
  bool changes_data() const;
  // The token `kind` of `prefix` characters and a quoted text up to the
  // closing `close` (']' for '['), which is its value; fails with "EOL
  // before terminating WHAT" or "no terminating WHAT".
  Token quoted(Value& value, Token kind, std::size_t prefix, char close);
  // `s` copied into the store of rewritten texts, which never moves them.
  std::string_view keep(std::string s);
  // Out of line, like the tokens rule_other leaves to others.
  [[noreturn]] static void nested_too_deep();
  // `p` kept until the next reset, for the grammar's value of its token;
  // past the first placeholders, in the deque (out of line).
  sql_parser::PlaceholderRef keep(parser_actions::Placeholder p);
  [[gnu::noinline]] sql_parser::PlaceholderRef keep_more(parser_actions::Placeholder p);
  // Empties the deques of the last text, out of reset's common path.
  [[gnu::noinline]] void drop_kept();
  void line_comment();
  void bracketed_comment();

  const char* begin_ = nullptr;
  const char* end_ = nullptr;
  const char* cur_ = nullptr;
  const char* lexeme_ = nullptr;  // start of the last lexeme, which ends at cur_
  int line_ = 1;
  const char* line_start_ = nullptr;
  int paren_depth_ = 0;
  bool ignoring_ = false;
  bool values_calls_ = false;
  Token previous_ = Token::TOK_EOF;  // the last token given to the grammar
  // The token before the last "(", noted as it is read: the one word that
  // looks two tokens back needs no second token kept at every token.
  Token before_paren_ = Token::TOK_EOF;
  bool after_order_by_ = false;      // an ORDER BY came before in the statement
  bool after_select_ = false;        // so did a SELECT
  // The last token is a word in_context looks at: BY, SELECT, VALUES or a
  // name context_keyword may change.
  bool contextual_ = false;
  const error::Log& log_;
  const KeywordTable& keywords_;
  std::deque<std::string> kept_;  // texts that are not as written: folded or undoubled
  // The text's placeholder tokens: the first ones in place, which spares
  // most statements the deque's bookkeeping; the rest in the deque. Neither
  // moves what it holds.
  std::array<parser_actions::Placeholder, 16> first_placeholders_{};
  std::size_t placeholder_count_ = 0;
  std::deque<parser_actions::Placeholder> more_placeholders_;
};

// The token source of the grammar: rule_main, with every token but the end
// of text replaced by IGNORED while the lexer ignores tokens.
// Inline: the grammar calls it once per token.
inline Token parse_rule(Lexer& lexer, Value& value) {
  Token t = lexer.in_context(lexer.rule_main(value), value);
  if (!lexer.ignoring() || t == TOK_EOF) return t;
  return TOK_IGNORED;
}

}  // namespace sql_lexer

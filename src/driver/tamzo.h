// tamzo as a library: SQL text in, statement records out, and any back end
// run over them. The command line is a thin layer over this.
//
//   tamzo::Session session({.output = to_string, .diagnostics = to_log});
//   std::vector<stmt::Statement> records = session.parse(schema_and_queries);
//   session.generate(tamzo::Language::Java, "Shop", records);
#pragma once

#include <cstdio>
#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "gen/gen.h"
#include "schema/tables.h"
#include "sql/parser.h"
#include "sql/splitter.h"
#include "stmt/statements.h"
#include "stmt/stmt.h"

namespace tamzo {

class Sequence;  // the statement sequence of one input (driver.cpp)

// Where text goes; each piece of diagnostics is one or more whole lines.
using Write = std::function<void(std::string_view text)>;

enum class Language { Cxx, Caml, Xml, Java, Csharp };

// The language that -gen calls `name`, in any case ("cxx", "c++", "cpp",
// "caml", "ocaml", "ml", "xml", "java", "csharp", "cs", "c#"); nothing when
// it names none.
std::optional<Language> language_named(std::string_view name);

// Where a session writes.
struct Options {
  // Generated code and debug output; standard output when empty, where a
  // failed write throws error::OutputFailure.
  Write output = {};
  Write diagnostics = {};  // failure reports and warnings; standard error when empty
};

// One run: the tables the inputs define and the placeholder substitution
// mode last from one input to the next, as on one command line.
class Session {
 public:
  explicit Session(Options options = {});
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Above 0, each statement's text and its inference are shown as it is
  // parsed (diagnostics and output), and back ends write nothing of a
  // module before its last statement is read.
  void set_debug(int level) { settings_.debug = level; }
  int debug() const { return settings_.debug; }
  // The time stamp of every output's header; the time of generation when
  // empty, as at first.
  void set_time(std::optional<std::time_t> time) { settings_.time = time; }
  gen::Subst& subst() { return settings_.subst; }
  // Where the back ends write; it hands its text to the output.
  gen::Printer& printer() { return printer_; }
  tables::Registry& tables() { return tables_; }
  // Writes a line to the diagnostics.
  const error::Log& log() const { return log_; }

  // The statement sequence of one input, which `read` gives piece by piece;
  // `input_name` names it in diagnostics. Nothing is read before the first
  // next(). A statement that fails to parse is reported and skipped. next()
  // hands out records to keep; read() refills the caller's record in place.
  std::unique_ptr<stmt::Statements> statements(splitter::Reader read, std::string input_name);
  // The same over an open file, a stream or a text, each of which must
  // outlive the sequence.
  std::unique_ptr<stmt::Statements> statements(std::FILE* input, std::string input_name);
  std::unique_ptr<stmt::Statements> statements(std::istream& input, std::string input_name);
  std::unique_ptr<stmt::Statements> statements(std::string_view text, std::string input_name);
  // Every statement of `text` that parses.
  std::vector<stmt::Statement> parse(std::string_view text, std::string input_name = "<string>");

  // Writes the module `name` in `language` from `statements` to the output.
  void generate(Language language, const std::string& name, stmt::Statements& statements);
  // The same from the records that parse() made of the input `input_name`,
  // which names that input in warnings.
  void generate(Language language, const std::string& name, std::vector<stmt::Statement> records,
                std::string input_name = "<string>");

  // The record of one statement text, or nothing when it fails to parse; the
  // failure is reported ("==> text", then "Exception ..."). Failures other
  // than a parse failure propagate.
  std::optional<stmt::Statement> parse_one(const std::string& text, const props::Props& p);
  // The same, with the text and the properties moved into the record.
  std::optional<stmt::Statement> parse_one(std::string&& text, props::Props&& p);
  // The same for a statement that starts at `start` in the input
  // `input_name`: its report starts with the line "INPUT:LINE:COLUMN: error:
  // MESSAGE" (MESSAGE led by "in NAME: " when the statement has a name),
  // and its failure counts for failed().
  std::optional<stmt::Statement> parse_one(std::string&& text, props::Props&& p,
                                           std::string_view input_name, splitter::Place start);
  // The record of one statement text; a parse failure (parser_utils::Error)
  // propagates. A "noparse" property is not looked at here.
  stmt::Statement parse_one_exn(const std::string& text, const props::Props& p);
  stmt::Statement parse_one_exn(std::string&& text, props::Props&& p);

  // Opens the named file and runs `action` on it, closing it afterwards, also
  // when `action` fails. When it cannot be opened, logs "cannot open file :
  // NAME" and returns false.
  bool with_channel(const std::string& name, const std::function<void(std::FILE*)>& action);

  // Hands what the back ends have written so far to the output.
  void flush();

  // Whether anything failed so far: a statement of a sequence from
  // statements(), the rest of an input that was ignored, or an input that
  // with_channel could not open. parse_one without an input never counts.
  bool failed() const { return failed_; }

 private:
  friend class Sequence;
  // parse_one(text, p, input_name, start) and parse_one_exn(text, p), with
  // the record made in `record`, which keeps the memory of its texts and
  // tables: `text` changes place with the record's old text, and its old
  // lists go to the parser as the next statement's room. parse_into
  // returns false, leaving `record` as it was, where the statement fails.
  bool parse_into(stmt::Statement& record, std::string& text, const props::Props& p,
                  std::string_view input_name, splitter::Place start);
  void parse_exn_into(stmt::Statement& record, std::string& text, const props::Props& p);

  bool writes_stdout_;
  Write output_;
  Write diagnostics_;
  error::Log log_;    // diagnostics, after the output so far
  error::Log trace_;  // debug output, after the output so far
  gen::Settings settings_;
  gen::Printer printer_;
  bool failed_ = false;
  // While a statement of an input parses, the lexer's lines wait here, so
  // that its report's first line comes before them.
  bool holding_ = false;
  std::string held_;
  error::Log lexer_log_;
  tables::Registry tables_;
  parser::Parser parser_;
};

}  // namespace tamzo

#include "driver/tamzo.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "base/chars.h"
#include "gen/gen_caml.h"
#include "gen/gen_csharp.h"
#include "gen/gen_cxx.h"
#include "gen/gen_java.h"
#include "gen/gen_xml.h"
#include "sql/failure_words.h"
#include "sql/parser_utils.h"

namespace tamzo {

namespace {

// "insert into t values" becomes "insert into t values (@a,@b)", with one
// named placeholder per target column, typed like the column.
void complete_insert(std::string& text, sql::Params& params, const ra::Schema& columns) {
  text += " (";
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) text += ',';
    std::string placeholder = "@" + columns[i].name;
    params.push_back(
        {{columns[i].name, {text.size(), text.size() + placeholder.size()}}, columns[i].domain});
    text += placeholder;
  }
  text += ')';
}

// Whether the report of a failure at `pos` in `text` shows where it stands:
// not when the lexer stopped at the end of a one-line statement.
bool shows_position(const std::string& text, const parser_utils::Position& pos) {
  return !(pos.column == static_cast<int>(text.size()) && pos.token.empty());
}

void report(const error::Log& log, const std::string& text, const parser_utils::Error& e) {
  const parser_utils::Position& pos = e.position();
  log("==> " + text);
  if (!shows_position(text, pos)) {
    log("Exception " + e.inner_description());
  } else {
    log("Exception " + e.inner_description() + " in " + std::to_string(pos.line) + ":" +
        std::to_string(pos.column) + " at \"" + pos.token + pos.tail.substr(0, 32) + "\"");
  }
}

// Where in `text` the report of a failure at `pos` points: at the last token
// read, or at the start where the report shows no position.
std::size_t failure_offset(const std::string& text, const parser_utils::Position& pos) {
  return shows_position(text, pos) ? text.size() - pos.tail.size() - pos.token.size() : 0;
}

// The first line of a failure report (`severity` "error") or a warning, in
// the form compilers use. A name keeps no blanks around it there (a key
// annotation's value ends with the carriage return of a CR LF line end).
std::string report_line(std::string_view input_name, splitter::Place at, const props::Props& p,
                        std::string_view message, std::string_view severity = "error") {
  std::string line(input_name);
  line += ":" + std::to_string(at.line) + ":" + std::to_string(at.column) + ": ";
  line += severity;
  line += ": ";
  if (const std::string* name = props::get(p, "name")) {
    constexpr std::string_view blanks = " \t\r";
    std::string_view n = *name;
    n.remove_prefix(std::min(n.find_first_not_of(blanks), n.size()));
    n.remove_suffix(n.size() - (n.find_last_not_of(blanks) + 1));
    line += "in " + std::string(n) + ": ";
  }
  line += message;
  return line;
}

// What another tool's annotation says of a query's rows becomes its
// single-row flag; other kinds have none.
void mark_rows(stmt::Kind& kind, splitter::Rows rows) {
  auto* select = std::get_if<stmt::Select>(&kind);
  if (select && rows != splitter::Rows::Unmarked) select->single_row = rows == splitter::Rows::One;
}

void warn_about(const error::Log& log, std::string_view input_name, const stmt::Statement& about,
                std::string_view message) {
  log(report_line(input_name, {about.start.line, about.start.column}, about.props, message,
                  "warning"));
}

// A sequence over records already made from the input `input_name`.
class Records : public stmt::Statements {
 public:
  Records(std::vector<stmt::Statement> records, const error::Log& log, std::string input_name)
      : records_(std::move(records)), log_(log), input_name_(std::move(input_name)) {}
  std::optional<stmt::Statement> next() override {
    if (next_ == records_.size()) return std::nullopt;
    return std::move(records_[next_++]);
  }
  void warn(const stmt::Statement& about, std::string_view message) override {
    warn_about(log_, input_name_, about, message);
  }

 private:
  std::vector<stmt::Statement> records_;
  const error::Log& log_;
  std::string input_name_;
  std::size_t next_ = 0;
};

void write_stderr(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

struct Named {
  std::string_view name;  // lower case
  Language language;
};

constexpr Named language_names[] = {
    {"cxx", Language::Cxx},   {"c++", Language::Cxx},       {"cpp", Language::Cxx},
    {"caml", Language::Caml}, {"ocaml", Language::Caml},    {"ml", Language::Caml},
    {"xml", Language::Xml},   {"java", Language::Java},     {"csharp", Language::Csharp},
    {"cs", Language::Csharp}, {"c#", Language::Csharp},
};

const gen::Generator& generator(Language language) {
  static const gen::Generator generators[] = {
      gen::Generator(gen_cxx::start),  gen::Generator(gen_caml::start),
      gen::Generator(gen_xml::start),  gen::Generator(gen_java::start),
      gen::Generator(gen_csharp::start),
  };
  return generators[static_cast<int>(language)];
}

}  // namespace

// Reads, parses and reports one statement at a time; what fails sets `failed`.
class Sequence : public stmt::Statements {
 public:
  Sequence(Session& session, splitter::Reader read, std::string input_name, bool& failed)
      : session_(session),
        input_name_(input_name),
        splitter_(std::move(read), std::move(input_name), session.log()),
        failed_(failed) {}

  std::optional<stmt::Statement> next() override {
    // Made where it is returned from: a record is never moved on its way out.
    std::optional<stmt::Statement> record(std::in_place);
    if (!read(*record)) record.reset();
    return record;
  }
  bool read(stmt::Statement& record) override {
    while (splitter_.read(piece_))
      if (read_record(piece_, record)) return true;
    if (splitter_.ignored_rest()) failed_ = true;
    return false;
  }
  // A warning leaves the exit status as it is.
  void warn(const stmt::Statement& about, std::string_view message) override {
    warn_about(session_.log(), input_name_, about, message);
  }

 private:
  // The record of one piece into `record`, warning when its result columns
  // repeat a name; false, with `record` as it was, when the piece fails. The
  // piece's text changes place with the record's old one, so that both keep
  // their memory. A piece left open at the end of the input fails unless it
  // is not to be parsed anyway.
  bool read_record(splitter::Piece& piece, stmt::Statement& record) {
    if (piece.fault && !props::get(piece.props, "noparse")) {
      session_.log()(report_line(input_name_, piece.fault->at, piece.props, piece.fault->message) +
                     "\n==> " + piece.text);
      failed_ = true;
      return false;
    }
    if (!session_.parse_into(record, piece.text, piece.props, input_name_, piece.start))
      return false;
    mark_rows(record.kind, piece.rows);
    record.start = {piece.start.line, piece.start.column};
    if (!ra::schema::is_unique(record.schema))
      session_.log()("Error: this SQL statement will produce rowset with duplicate column names:\n" +
                     *props::get(record.props, "sql") + "\n");
    return true;
  }

  Session& session_;
  std::string input_name_;
  splitter::Splitter splitter_;
  splitter::Piece piece_;  // read into, its text then swapped into the record
  bool& failed_;
};

std::optional<Language> language_named(std::string_view name) {
  std::string key(name);
  for (char& c : key) c = chars::to_lower(c);
  for (const Named& n : language_names)
    if (n.name == key) return n.language;
  return std::nullopt;
}

Session::Session(Options options)
    : writes_stdout_(!options.output),
      output_(writes_stdout_ ? Write(gen::to_stdout) : std::move(options.output)),
      diagnostics_(options.diagnostics ? std::move(options.diagnostics) : Write(write_stderr)),
      log_([this](std::string_view text) {
        flush();
        diagnostics_(text);
      }),
      trace_([this](std::string_view text) {
        flush();
        output_(text);
      }),
      printer_(output_),
      lexer_log_([this](std::string_view text) {
        if (holding_) {
          held_ += text;
        } else {
          flush();
          diagnostics_(text);
        }
      }),
      parser_(lexer_log_) {}

Session::~Session() = default;

void Session::flush() {
  printer_.flush();
  // Where the output is standard output, it comes before the diagnostics,
  // and a write that fails there fails the run.
  if (writes_stdout_) {
    gen::flush_stdout();
  } else {
    std::fflush(stdout);
  }
}

std::unique_ptr<stmt::Statements> Session::statements(splitter::Reader read,
                                                      std::string input_name) {
  return std::make_unique<Sequence>(*this, std::move(read), std::move(input_name), failed_);
}

std::unique_ptr<stmt::Statements> Session::statements(std::FILE* input, std::string input_name) {
  return statements([input](char* into, std::size_t n) { return std::fread(into, 1, n, input); },
                    std::move(input_name));
}

std::unique_ptr<stmt::Statements> Session::statements(std::istream& input, std::string input_name) {
  return statements(
      [&input](char* into, std::size_t n) {
        input.read(into, static_cast<std::streamsize>(n));
        return static_cast<std::size_t>(input.gcount());
      },
      std::move(input_name));
}

std::unique_ptr<stmt::Statements> Session::statements(std::string_view text, std::string input_name) {
  return statements(
      [text](char* into, std::size_t n) mutable {
        std::size_t got = std::min(n, text.size());
        std::copy_n(text.data(), got, into);
        text.remove_prefix(got);
        return got;
      },
      std::move(input_name));
}

std::vector<stmt::Statement> Session::parse(std::string_view text, std::string input_name) {
  std::unique_ptr<stmt::Statements> all = statements(text, std::move(input_name));
  std::vector<stmt::Statement> out;
  while (std::optional<stmt::Statement> s = all->next()) out.push_back(std::move(*s));
  return out;
}

void Session::generate(Language language, const std::string& name, stmt::Statements& statements) {
  generator(language).process(name, statements, settings_, printer_);
  flush();
}

void Session::generate(Language language, const std::string& name,
                       std::vector<stmt::Statement> records, std::string input_name) {
  Records all(std::move(records), log_, std::move(input_name));
  generate(language, name, all);
}

std::optional<stmt::Statement> Session::parse_one(const std::string& text, const props::Props& p) {
  return parse_one(std::string(text), props::Props(p));
}

std::optional<stmt::Statement> Session::parse_one(std::string&& text, props::Props&& p) {
  if (props::get(p, "noparse"))
    return stmt::Statement{{}, {}, stmt::Other{}, props::set(std::move(p), "sql", std::move(text))};
  try {
    return parse_one_exn(std::move(text), std::move(p));
  } catch (const parser_utils::Error& e) {
    // The parse failed before the text moved anywhere.
    report(log_, text, e);
    return std::nullopt;
  }
}

std::optional<stmt::Statement> Session::parse_one(std::string&& text, props::Props&& p,
                                                  std::string_view input_name,
                                                  splitter::Place start) {
  std::optional<stmt::Statement> record(std::in_place);
  if (!parse_into(*record, text, p, input_name, start)) record.reset();
  return record;
}

bool Session::parse_into(stmt::Statement& record, std::string& text, const props::Props& p,
                         std::string_view input_name, splitter::Place start) {
  if (props::get(p, "noparse")) {
    record = *parse_one(std::move(text), props::Props(p));
    return true;
  }
  auto release_held = [this] {
    holding_ = false;
    if (held_.empty()) return;
    flush();
    diagnostics_(held_);
    held_.clear();
  };
  holding_ = true;
  try {
    parse_exn_into(record, text, p);
    release_held();
    return true;
  } catch (const parser_utils::Error& e) {
    // The parse failed before the text and properties went anywhere.
    holding_ = false;
    std::string_view before = std::string_view(text).substr(0, failure_offset(text, e.position()));
    log_(report_line(input_name, splitter::advance(start, before), p, failure_words::message(e)));
    release_held();
    report(log_, text, e);
    failed_ = true;
    return false;
  } catch (...) {
    release_held();
    throw;
  }
}

stmt::Statement Session::parse_one_exn(const std::string& text, const props::Props& p) {
  return parse_one_exn(std::string(text), props::Props(p));
}

stmt::Statement Session::parse_one_exn(std::string&& text, props::Props&& p) {
  stmt::Statement record;
  parse_exn_into(record, text, p);
  return record;
}

void Session::parse_exn_into(stmt::Statement& record, std::string& text, const props::Props& p) {
  if (debug() > 0) log_(text);
  const bool shown = debug() > 0;
  const parser::Env env{tables_, shown ? &trace_ : nullptr, shown ? &log_ : nullptr};
  parser::ParseResult& r = parser_.parse(text, env);
  if (const auto* insert = std::get_if<stmt::Insert>(&r.kind); insert && insert->columns)
    complete_insert(text, r.params, *insert->columns);
  // The record's old lists go back to the parser, as the next one's room.
  record.schema.swap(r.schema);
  record.params.swap(r.params);
  record.kind = std::move(r.kind);
  props::refill(record.props, p, "sql", text);
  record.start = {};
}

bool Session::with_channel(const std::string& name, const std::function<void(std::FILE*)>& action) {
  std::FILE* file = std::fopen(name.c_str(), "r");
  struct stat info;
  if (file && fstat(fileno(file), &info) == 0 && S_ISDIR(info.st_mode)) {
    // A directory opens but cannot be read as text.
    std::fclose(file);
    file = nullptr;
  }
  if (!file) {
    log_("cannot open file : " + name);
    failed_ = true;
    return false;
  }
  struct Closer {
    std::FILE* f;
    ~Closer() { std::fclose(f); }
  } closer{file};
  action(file);
  return true;
}

}  // namespace tamzo

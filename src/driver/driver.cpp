#include "driver/driver.h"

#include <sys/stat.h>

#include "driver/config.h"
#include "driver/error.h"
#include "driver/parser.h"
#include "driver/parser_utils.h"
#include "sql/splitter.h"

namespace driver {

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

void report(const std::string& text, const parser_utils::Error& e) {
  const parser_utils::Position& pos = e.position();
  error::log("==> " + text);
  if (pos.column == static_cast<int>(text.size()) && pos.token.empty()) {
    error::log("Exception " + e.inner_description());
  } else {
    error::log("Exception " + e.inner_description() + " in " + std::to_string(pos.line) + ":" +
               std::to_string(pos.column) + " at \"" + pos.token + pos.tail.substr(0, 32) + "\"");
  }
}

// The record of one piece, warning when its result columns repeat a name.
std::optional<stmt::Statement> record_of(const splitter::Piece& piece) {
  std::optional<stmt::Statement> record = parse_one(piece.text, piece.props);
  if (record && !ra::schema::is_unique(record->schema))
    error::log("Error: this SQL statement will produce rowset with duplicate column names:\n" +
               piece.text + "\n");
  return record;
}

// Reads, parses and reports one statement at a time.
class Sequence : public gen::Statements {
 public:
  Sequence(std::FILE* input, std::string input_name) : splitter_(input, std::move(input_name)) {}

  std::optional<stmt::Statement> next() override {
    while (std::optional<splitter::Piece> piece = splitter_.next())
      if (std::optional<stmt::Statement> record = record_of(*piece)) return record;
    return std::nullopt;
  }

 private:
  splitter::Splitter splitter_;
};

}  // namespace

std::optional<stmt::Statement> parse_one(const std::string& text, const props::Props& p) {
  if (props::get(p, "noparse"))
    return stmt::Statement{{}, {}, stmt::Other{}, props::set(p, "sql", text)};
  try {
    return parse_one_exn(text, p);
  } catch (const parser_utils::Error& e) {
    report(text, e);
    return std::nullopt;
  }
}

stmt::Statement parse_one_exn(const std::string& text, const props::Props& p) {
  if (config::debug > 0) error::log(text);
  parser::ParseResult r = parser::parse_stmt(text);
  std::string sql = text;
  if (const auto* insert = std::get_if<stmt::Insert>(&r.kind); insert && insert->columns)
    complete_insert(sql, r.params, *insert->columns);
  return stmt::Statement{std::move(r.schema), std::move(r.params), std::move(r.kind),
                         props::set(p, "sql", std::move(sql))};
}

std::unique_ptr<gen::Statements> get_statements(std::FILE* input, std::string input_name) {
  return std::make_unique<Sequence>(input, std::move(input_name));
}

bool with_channel(const std::string& name, const std::function<void(std::FILE*)>& action) {
  std::FILE* file = std::fopen(name.c_str(), "r");
  struct stat info;
  if (file && fstat(fileno(file), &info) == 0 && S_ISDIR(info.st_mode)) {
    // A directory opens but cannot be read as text.
    std::fclose(file);
    file = nullptr;
  }
  if (!file) {
    error::log("cannot open file : " + name);
    return false;
  }
  struct Closer {
    std::FILE* f;
    ~Closer() { std::fclose(f); }
  } closer{file};
  action(file);
  return true;
}

}  // namespace driver

// Statement records built by hand and the text a back end prints for them.
#pragma once

#include <cctype>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "stmt/stmt.h"
#include "gen/gen.h"

namespace backend_test {

// The placeholders of `sql` ("?", or "@"/":" and a name), typed in order by `types`.
inline sql::Params slots(const std::string& sql, std::initializer_list<sql::Type> types) {
  sql::Params out;
  auto type = types.begin();
  auto is_name_char = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
  };
  for (std::size_t i = 0; i < sql.size(); ++i) {
    char c = sql[i];
    if (c != '?' && c != '@' && c != ':') continue;
    std::size_t end = i + 1;
    while (c != '?' && end < sql.size() && is_name_char(sql[end])) ++end;
    sql::Param p;
    if (c != '?') p.id.name = sql.substr(i + 1, end - i - 1);
    p.id.pos = {i, end};
    p.type = type == types.end() ? sql::Type::Any : *type++;
    out.push_back(p);
    i = end - 1;
  }
  return out;
}

inline stmt::Statement statement(std::string sql, stmt::Kind kind, ra::Schema schema = {},
                                 sql::Params params = {}, std::optional<std::string> name = {}) {
  props::Props p = props::set({}, "sql", std::move(sql));
  if (name) p = props::set(std::move(p), "name", *name);
  return stmt::Statement{std::move(schema), std::move(params), std::move(kind), std::move(p)};
}

// Hands out `all`; keeps each warning as "LINE: message".
class List : public gen::Statements {
 public:
  explicit List(std::vector<stmt::Statement> all) : all_(std::move(all)) {}
  std::optional<stmt::Statement> next() override {
    if (at_ == all_.size()) return std::nullopt;
    return all_[at_++];
  }
  void warn(const stmt::Statement& about, std::string_view message) override {
    warnings.push_back(std::to_string(about.start.line) + ": " + std::string(message));
  }

  std::vector<std::string> warnings;

 private:
  std::vector<stmt::Statement> all_;
  std::size_t at_ = 0;
};

// A printer whose sink collects the text in a string.
struct Printed {
  std::string text;  // what the printer has handed over so far
  gen::Printer out{[this](std::string_view piece) { text += piece; }};
};

// The body (everything after the header block) that a back end writes for
// `all` in a run with `settings`.
inline std::string body(const gen::Start& start, std::vector<stmt::Statement> all,
                        gen::Settings& settings, const std::string& name = "tamzo") {
  List list(std::move(all));
  Printed printed;
  start(printed.out, settings)->generate(name, list);
  printed.out.flush();
  return printed.text;
}

// The body in a run with the default settings, or with the substitution mode
// `mode`.
inline std::string body(const gen::Start& start, std::vector<stmt::Statement> all,
                        gen::Subst mode = gen::Subst::None, const std::string& name = "tamzo") {
  gen::Settings settings{mode};
  return body(start, std::move(all), settings, name);
}

}  // namespace backend_test

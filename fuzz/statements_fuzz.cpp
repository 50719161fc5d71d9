// Scripts of statements made by a grammar of the accepted SQL, with
// properties checked on every back end:
//  - every statement's text, as the target writes it (its placeholder
//    substitution applied, carriage returns removed; the names of named
//    placeholders aside), decodes back from the generated literals, and
//    from the XML's sql attributes;
//  - a second run in the same process gives the same output;
//  - a statement that fails to parse changes nothing for the others: the
//    code is that of the script without it.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "literals.h"
#include "maker.h"
#include "run.h"

namespace {

struct Target {
  tamzo::Language language;
  const char* name;
  fuzz::Syntax syntax;
};

constexpr Target targets[] = {
    {tamzo::Language::Cxx, "cxx", fuzz::Syntax::Cxx},
    {tamzo::Language::Caml, "caml", fuzz::Syntax::Caml},
    {tamzo::Language::Java, "java", fuzz::Syntax::Java},
    {tamzo::Language::Csharp, "csharp", fuzz::Syntax::Csharp},
    {tamzo::Language::Xml, "xml", fuzz::Syntax::Cxx},
};

[[noreturn]] void fail(const char* target, const std::string& what, const std::string& sql) {
  std::fprintf(stderr, "-gen %s: %s\n--- script:\n%s\n", target, what.c_str(), sql.c_str());
  std::abort();
}

// The output without its time stamp, which may change between two runs.
std::string timeless(const std::string& code) {
  static const std::regex stamp("[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}Z");
  return std::regex_replace(code, stamp, "<time>");
}

// The text with carriage returns removed, as the targets write it, and each
// named placeholder's name left out: a back end may rename a parameter
// (two placeholders of one name and two types become two parameters), and
// renames it in its text too.
std::string comparable(std::string text) {
  static const std::regex named_placeholder("@[A-Za-z0-9_]+");
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return std::regex_replace(text, named_placeholder, "@");
}

void check_texts(const Target& t, const fuzz::Run& run, const std::string& script) {
  std::vector<std::string> values =
      t.language == tamzo::Language::Xml ? fuzz::xml_attributes(run.code, "sql")
                                         : fuzz::string_values(run.code, t.syntax);
  for (std::string& v : values) v = comparable(std::move(v));
  tamzo::Session session({.output = [](std::string_view) {}, .diagnostics = [](std::string_view) {}});
  std::string storage;
  for (const stmt::Statement& record : session.parse(script, "fuzz.sql")) {
    const std::string expected = comparable(std::string(gen::sql_text(record, run.subst, storage)));
    if (std::find(values.begin(), values.end(), expected) == values.end())
      fail(t.name, "no literal reads back as the statement text:\n" + expected, script);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Choices choose(data, size);
  const fuzz::Script script = fuzz::make_script(choose);
  const std::string good = fuzz::text(script, false);
  const std::string with_broken = fuzz::text(script, true);
  for (const Target& t : targets) {
    fuzz::Run first = fuzz::run(t.language, with_broken);
    fuzz::Run second = fuzz::run(t.language, with_broken);
    if (timeless(first.code) != timeless(second.code) || first.diagnostics != second.diagnostics)
      fail(t.name, "a second run gives other output", with_broken);
    fuzz::Run clean = fuzz::run(t.language, good);
    if (timeless(clean.code) != timeless(first.code))
      fail(t.name, "a failing statement changes the code of the others", with_broken);
    if (!first.failed) fail(t.name, "the failing statement is not reported as failed", with_broken);
    check_texts(t, clean, good);
  }
  return 0;
}

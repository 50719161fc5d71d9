/*
 * Runs one SQL text through a new session whose callbacks append to the returned Run, and turns an
 * error::Exception into a last line of diagnostics instead of passing it on.
 */
#include "run.h"

namespace fuzz {

Run run(tamzo::Language language, std::string_view sql, int debug) {
  Run r;
  tamzo::Session session({.output = [&](std::string_view t) { r.code += t; },
                          .diagnostics = [&](std::string_view t) { r.diagnostics += t; }});
  session.set_debug(debug);
  try {
    auto statements = session.statements(sql, "fuzz.sql");
    session.generate(language, "fuzz", *statements);
  } catch (const error::Exception& e) {
    session.flush();
    r.diagnostics += "fatal: " + e.description() + "\n";
  }
  r.failed = session.failed();
  r.subst = session.subst();
  return r;
}

}  // namespace fuzz

// The debug trace only shows what inference does: every golden input and the
// example give the same records with the trace on as with it off.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "driver/tamzo.h"

namespace {

namespace fs = std::filesystem;

// The example always comes first, then whichever of input.sql and stdin exist in each case
// directory; a case holding both adds two files, and one holding neither adds nothing.
std::vector<fs::path> inputs() {
  fs::path root(TAMZO_SOURCE_DIR);
  std::vector<fs::path> out{root / "examples" / "shop.sql"};
  for (const fs::directory_entry& e : fs::directory_iterator(root / "tests" / "golden" / "cases"))
    for (const char* name : {"input.sql", "stdin"})
      if (fs::exists(e.path() / name)) out.push_back(e.path() / name);
  return out;
}

struct Parsed {
  std::vector<stmt::Statement> records;
  std::string output, diagnostics;
};

Parsed parse(const std::string& text, int debug) {
  Parsed run;
  // Both callbacks append to run by reference, so run is declared before the session and is still
  // alive whenever parse calls them.
  tamzo::Session session({.output = [&](std::string_view t) { run.output += t; },
                          .diagnostics = [&](std::string_view t) { run.diagnostics += t; }});
  session.set_debug(debug);
  run.records = session.parse(text);
  return run;
}

TEST(Trace, RecordsAreTheSameWithTheTraceOnAndOff) {
  std::vector<fs::path> files = inputs();
  // Guards against a near-empty listing, which would let the loop below pass having compared
  // little.
  ASSERT_GT(files.size(), 10u);
  bool traced = false;
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    Parsed off = parse(text.str(), 0), on = parse(text.str(), 1);
    EXPECT_EQ(on.records, off.records);
    EXPECT_TRUE(off.output.empty());
    // One input with trace output is enough, since a single file may well trace nothing.
    traced = traced || !on.output.empty();
  }
  EXPECT_TRUE(traced) << "the trace showed nothing";
}

}  // namespace

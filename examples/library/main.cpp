// Reads shop.sql (or the file named on the command line) with tamzo as a
// library, without running the tamzo program: prints each statement's
// name and how many parameters and columns it has, how many diagnostic
// lines its parse wrote, and what the C# binding of its first three
// statements looks like.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "driver/tamzo.h"
#include "gen/gen.h"

int main(int argc, char** argv) {
  std::ifstream file(argc > 1 ? argv[1] : "shop.sql");
  if (!file) {
    std::cerr << "cannot open the SQL file\n";
    return 1;
  }
  std::stringstream text;
  text << file.rdbuf();

  std::string code;
  int diagnostic_lines = 0;
  tamzo::Session session({
      .output = [&](std::string_view t) { code += t; },
      .diagnostics = [&](std::string_view) { ++diagnostic_lines; },
  });
  std::vector<stmt::Statement> records = session.parse(text.str() + "SELECT nosuch FROM nowhere;");

  for (std::size_t i = 0; i < records.size(); ++i) {
    const stmt::Statement& s = records[i];
    std::cout << gen::choose_name(s.props, s.kind, i) << ": " << s.params.size() << " parameters, "
              << s.schema.size() << " columns\n";
  }
  std::cout << "diagnostic lines: " << diagnostic_lines << "\n";

  records.resize(3);
  session.generate(tamzo::Language::Csharp, "Shop", std::move(records));
  std::size_t lines = 0;
  for (char c : code) lines += c == '\n';
  std::cout << "C# binding: " << lines << " lines, "
            << (code.find("public class all") != std::string::npos ? "with" : "without")
            << " its class list\n";
}

/*
 * Walks the arguments against a caller's option table and lays out that table as help text. parse
 * finds an option by its whole key, and the kind of function held in its action decides whether
 * the next argument is consumed and whether it must be an integer. Actions run during the walk, so
 * those before a faulty argument have already taken effect when UsageError is thrown.
 */
#include "driver/options.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace options {

namespace {

// Where the second word of a help text begins: after the first blank and the
// run of blanks that starts there; the whole length when there is no blank.
std::size_t second_word(const std::string& help) {
  // " Show version" gives 1 and "<N> set debug level" gives 4.
  std::size_t blank = help.find(' ');
  std::size_t word = blank == std::string::npos ? blank : help.find_first_not_of(' ', blank);
  return word == std::string::npos ? help.size() : word;
}

std::optional<int> to_int(const std::string& text) {
  std::string_view digits = text;
  // from_chars reads a minus sign but no plus sign; after a plus, none may follow.
  if (!digits.empty() && digits[0] == '+') {
    digits.remove_prefix(1);
    if (!digits.empty() && digits[0] == '-') return std::nullopt;
  }
  int value = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // The whole text must be used, so "12x" is refused, as are empty text and values outside int.
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

}  // namespace

std::string help_listing(const std::string& usage, const std::vector<Option>& opts) {
  std::size_t width = 0;
  for (const Option& o : opts) width = std::max(width, o.key.size() + second_word(o.help));
  std::string out = usage + "\n";
  for (const Option& o : opts) {
    std::size_t cut = second_word(o.help);
    std::string help = o.help;
    // Width is the largest key plus cut, so the count cannot drop below zero. With "-debug" and
    // "<N> set" (6 + 4 = 10), "-" and " Read" get 10 - 1 - 1 = 8 blanks.
    help.insert(cut, width - o.key.size() - cut, ' ');
    out += "  " + o.key + " " + help + "\n";
  }
  return out;
}

void parse(const std::vector<std::string>& args, const std::vector<Option>& opts,
           const std::function<void(const std::string&)>& on_input, const std::string& program) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" is looked up as an option, while an empty argument counts as an input.
    if (arg.empty() || arg[0] != '-') {
      on_input(arg);
      continue;
    }
    auto option = std::find_if(opts.begin(), opts.end(), [&](const Option& o) { return o.key == arg; });
    if (option == opts.end()) throw UsageError(program + ": unknown option `" + arg + "'.");
    if (const auto* act = std::get_if<std::function<void()>>(&option->action)) {
      (*act)();
      continue;
    }
    if (i + 1 == args.size()) throw UsageError(program + ": option `" + arg + "' needs an argument.");
    // Taken whatever it looks like: "-name -gen" sets the name to "-gen".
    const std::string& value = args[++i];
    if (const auto* act = std::get_if<std::function<void(const std::string&)>>(&option->action)) {
      (*act)(value);
    } else {
      std::optional<int> n = to_int(value);
      if (!n)
        throw UsageError(program + ": wrong argument `" + value + "'; option `" + arg +
                         "' expects an integer.");
      std::get<std::function<void(int)>>(option->action)(*n);
    }
  }
}

}  // namespace options

/*
 * Joins already rendered pieces into debug text. list measures the current line with end_column
 * and the next item with first_line_length to choose between a blank and a line break; the option
 * functions wrap a value that may be absent.
 */
#include "schema/render.h"

#include "base/error.h"

namespace render {

namespace {

// Length of the first line of `s`.
std::size_t first_line_length(std::string_view s) {
  std::size_t nl = s.find('\n');
  return nl == std::string_view::npos ? s.size() : nl;
}

// Column at the end of `s`, counting from its last line break.
std::size_t end_column(std::string_view s) {
  std::size_t nl = s.rfind('\n');
  return nl == std::string_view::npos ? s.size() : s.size() - nl - 1;
}

}  // namespace

std::string list(const std::vector<std::string>& items, std::string_view open,
                 std::string_view sep, std::string_view close, std::size_t indent) {
  std::string out(open);
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::string& item = items[i];
    if (i > 0) {
      out += sep;
      std::size_t tail = i + 1 == items.size() ? close.size() : sep.size();
      // The 1 is the blank. With `out` at column 70 and one character to follow the item, an item
      // of 6 still fits, as 70 + 1 + 6 + 1 is 78; one of 7 goes to the next line.
      if (end_column(out) + 1 + first_line_length(item) + tail > margin) {
        out += '\n';
        out.append(indent, ' ');
      } else {
        out += ' ';
      }
    }
    out += item;
  }
  out += close;
  return out;
}

std::string text(std::string_view s) { return error::quote(s); }

std::string option(const std::optional<std::string>& rendered) {
  return rendered ? "Some " + *rendered : "None";
}

std::string option_text(const std::optional<std::string_view>& s) {
  return option(s ? std::optional(text(*s)) : std::nullopt);
}

}  // namespace render

// Debug renderings: the compact text forms of types, parameters, schemas and
// expressions used by -debug output and the self-check's messages.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace render {

constexpr std::size_t margin = 78;

// `open`, the items separated by `sep` and a blank, then `close`. Where the
// text would pass the 78-column margin, the blank after a separator becomes
// a line break followed by `indent` blanks.
std::string list(const std::vector<std::string>& items, std::string_view open = "[",
                 std::string_view sep = ";", std::string_view close = "]",
                 std::size_t indent = 1);

// A text in double quotes with backslash escapes.
std::string text(std::string_view s);

// None, or Some and the rendered value.
std::string option(const std::optional<std::string>& rendered);
// None, or Some and the text as text() renders it.
std::string option_text(const std::optional<std::string_view>& s);

}  // namespace render

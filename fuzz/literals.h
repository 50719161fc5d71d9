// Reading generated code back: the string values its literals stand for, so
// that a harness can check that each statement's text survives the trip
// through a target's quoting.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

enum class Syntax { Cxx, Java, Csharp, Caml };

// The value of every string expression of `code` that is made of literals
// alone (adjacent C++ literals, Java and C# literals joined by "+", OCaml
// literals joined by "^"), in the order they appear. Comments and character
// literals are skipped; escapes are decoded, \u escapes into UTF-8.
std::vector<std::string> string_values(std::string_view code, Syntax syntax);

// The decoded value of every attribute `name` in the XML text `xml`.
std::vector<std::string> xml_attributes(std::string_view xml, std::string_view name);

}  // namespace fuzz

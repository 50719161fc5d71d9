// What the build fixes about the program.
#pragma once

#include <string_view>

namespace config {

// "0.2.3"
std::string_view version();

// The web address shown on the "visit" line of generated headers.
std::string_view home_url();

}  // namespace config

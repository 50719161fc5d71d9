// Run settings that the rest of the program reads while it works.
#pragma once

#include <string_view>

namespace config {

// Above 0, diagnostic output goes to standard error (and, for inference,
// to standard output).
extern int debug;

// "0.2.3"
std::string_view version();

// The web address shown on the "visit" line of generated headers.
std::string_view home_url();

}  // namespace config

// What every harness shares: the whole pipeline of one input in a fresh
// session, as the command line runs it, with the output kept in strings.
#pragma once

#include <string>
#include <string_view>

#include "driver/tamzo.h"

namespace fuzz {

struct Run {
  std::string code;         // what the back end wrote
  std::string diagnostics;  // reports and warnings, then the fatal failure if any
  bool failed = false;      // a statement failed or input was ignored
  gen::Subst subst = gen::Subst::None;  // the substitution mode the back end left
};

// Generates the module "fuzz" in `language` from `sql`. A failure that ends
// the run (the command line's fatal path) is kept in the diagnostics.
Run run(tamzo::Language language, std::string_view sql, int debug = 0);

}  // namespace fuzz

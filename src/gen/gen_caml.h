// The OCaml back end: a functor over a traits module.
#pragma once

#include <memory>

#include "gen/gen.h"

namespace gen_caml {

// A fresh back-end state for one output, which writes to `out` by the
// run's `settings`.
std::unique_ptr<gen::Backend> start(gen::Printer& out, gen::Settings& settings);

}  // namespace gen_caml

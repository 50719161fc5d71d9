// The Java back end: a class over JDBC.
#pragma once

#include <memory>

#include "gen/gen.h"

namespace gen_java {

// A fresh back-end state for one output, which writes to `out` by the
// run's `settings`.
std::unique_ptr<gen::Backend> start(gen::Printer& out, gen::Settings& settings);

}  // namespace gen_java

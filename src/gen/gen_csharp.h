// The C# back end: a namespace of classes over System.Data.
#pragma once

#include <memory>

#include "gen/gen.h"

namespace gen_csharp {

// A fresh back-end state for one output, which writes to `out` by the
// run's `settings`.
std::unique_ptr<gen::Backend> start(gen::Printer& out, gen::Settings& settings);

}  // namespace gen_csharp

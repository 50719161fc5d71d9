// The C++ back end: a header of class templates over a traits class.
#pragma once

#include <memory>

#include "gen/gen.h"

namespace gen_cxx {

// A fresh back-end state for one output.
std::unique_ptr<gen::Backend> start();

}  // namespace gen_cxx

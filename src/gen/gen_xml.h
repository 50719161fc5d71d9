// The XML back end: a description of every statement for other tools.
#pragma once

#include <memory>

#include "gen/gen.h"

namespace gen_xml {

// A fresh back-end state for one output.
std::unique_ptr<gen::Backend> start();

}  // namespace gen_xml

// The built-in self-check behind -test.
#pragma once

#include "driver/tamzo.h"

namespace test {

// Runs the suite through the real driver of `session`, whose registry it
// uses and changes, and prints the runner's report on standard output. The
// verdict does not change the exit status.
void run(tamzo::Session& session);

}  // namespace test

// The built-in self-check behind -test.
#pragma once

namespace test {

// Runs the suite through the real driver and prints the runner's report on
// standard output. The verdict does not change the exit status.
void run();

}  // namespace test

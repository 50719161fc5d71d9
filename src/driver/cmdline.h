// The program's entry: run settings, the command line, the fatal path.
#pragma once

namespace cmdline {

// Handles the arguments from left to right and returns the exit status: 0,
// 1 when an input could not be opened, a statement failed or the rest of an
// input was ignored, 2 after a command-line error or a failure that nothing
// else handled (reported on standard error).
int run(int argc, char** argv);

}  // namespace cmdline

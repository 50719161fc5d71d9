/*
 * Leaves the whole run, exit status included, to cmdline::run.
 */
#include "driver/cmdline.h"

int main(int argc, char** argv) { return cmdline::run(argc, argv); }

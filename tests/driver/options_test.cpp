/*
 * Checks the option table's two uses: the help listing made from it and the left-to-right run over
 * the arguments. The function type an action is wrapped in decides what its option consumes:
 * nothing for Flag, the next argument for Text, an integer for a function of int. Handlers record
 * what they receive, so the tests compare effects and their order, and usage errors by their exact
 * message.
 */
#include "driver/options.h"

#include <gtest/gtest.h>

namespace {

using Text = std::function<void(const std::string&)>;
using Flag = std::function<void()>;

// The description's first word, up to the blank, names the argument, and a leading blank means
// there is none. The widest entry, "-mode a|bb", has 10 characters, so descriptions start 11 after
// the option's own start.
TEST(Options, HelpListingAlignsEveryDescription) {
  std::vector<options::Option> opts = {
      {"-v", Flag([] {}), " Show version"},
      {"-mode", Text([](const std::string&) {}), "a|bb Pick a mode"},
      {"-n", std::function<void(int)>([](int) {}), "<N> a number"},
  };
  EXPECT_EQ(options::help_listing("Usage", opts),
            "Usage\n"
            "  -v         Show version\n"
            "  -mode a|bb Pick a mode\n"
            "  -n <N>     a number\n");
}

TEST(Options, ActsLeftToRightAndReportsUsageErrors) {
  std::vector<std::string> seen;
  std::vector<options::Option> opts = {
      {"-f", Flag([&] { seen.push_back("f"); }), " flag"},
      {"-t", Text([&](const std::string& v) { seen.push_back("t=" + v); }), "<x> text"},
      {"-n", std::function<void(int)>([&](int n) { seen.push_back("n=" + std::to_string(n)); }),
       "<N> n"},
  };
  auto input = [&](const std::string& a) { seen.push_back("in=" + a); };
  // An option that needs a value takes the next argument even when it looks like an option: "-t"
  // consumes the first "-f", and "-n" consumes "-3". Only the second "-f" acts as the flag.
  options::parse({"a.sql", "-t", "-f", "-n", "-3", "-f", "b.sql"}, opts, input, "prog");
  EXPECT_EQ(seen, (std::vector<std::string>{"in=a.sql", "t=-f", "n=-3", "f", "in=b.sql"}));

  struct Bad {
    std::vector<std::string> args;
    const char* message;
  };
  const Bad bad[] = {
      {{"-x"}, "prog: unknown option `-x'."},
      {{"--f"}, "prog: unknown option `--f'."},
      {{"-t"}, "prog: option `-t' needs an argument."},
      {{"-n", "1x"}, "prog: wrong argument `1x'; option `-n' expects an integer."},
      {{"-n", ""}, "prog: wrong argument `'; option `-n' expects an integer."},
  };
  for (const Bad& b : bad) {
    try {
      options::parse(b.args, opts, input, "prog");
      // Reached only when parse accepts the bad arguments; it records the failure and lets the
      // remaining cases run.
      ADD_FAILURE() << b.message;
    } catch (const options::UsageError& e) {
      EXPECT_STREQ(e.what(), b.message);
    }
  }
}

TEST(Options, AnIntegerHasOneSignAtMost) {
  int got = 0;
  std::vector<options::Option> opts = {
      {"-n", std::function<void(int)>([&](int n) { got = n; }), "<N> n"},
  };
  auto input = [](const std::string&) {};
  options::parse({"-n", "+7"}, opts, input, "prog");
  EXPECT_EQ(got, 7);
  try {
    // Guards against accepting a plus sign and then reading "-1" as the number behind it.
    options::parse({"-n", "+-1"}, opts, input, "prog");
    ADD_FAILURE() << "+-1 taken as " << got;
  } catch (const options::UsageError& e) {
    EXPECT_STREQ(e.what(), "prog: wrong argument `+-1'; option `-n' expects an integer.");
  }
}

}  // namespace

// The built-in self-check, run through the real driver.
#include "driver/test.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

// The report with its timing figure blanked.
std::string run_report(tamzo::Session& session) {
  // Capture has to start before the run, since the report is read back from stdout; fetching it
  // ends the capture, so a test can call this helper repeatedly.
  testing::internal::CaptureStdout();
  test::run(session);
  return std::regex_replace(testing::internal::GetCapturedStdout(),
                            std::regex("in: [0-9.]+ seconds"), "in: _ seconds");
}

const char* const todo_report =
    "..T...\n"
    "==============================================================================\n"
    "Todo: main:2:gotchas.\n"
    "\n"
    "tuples\n"
    "------------------------------------------------------------------------------\n"
    "Ran: 6 tests in: _ seconds.\n"
    "FAILED: Cases: 6 Tried: 6 Errors: 0 Failures: 0 Skip:0 Todo:1\n";

TEST(SelfCheck, PassesWithOneTodoAndAgainInTheSameSession) {
  tamzo::Session session;
  EXPECT_EQ(run_report(session), todo_report);
  EXPECT_EQ(run_report(session), todo_report);
  EXPECT_TRUE(session.tables().exists("t1"));
  // A leftover "test" would make the next run's CREATE TABLE fail, as the test below provokes on
  // purpose.
  EXPECT_FALSE(session.tables().exists("test"));
  EXPECT_FALSE(session.failed()) << "the expected failures do not count";
}

TEST(SelfCheck, ATableLeftByAnInputFailsTheFirstGroupOnly) {
  std::string diagnostics;
  // Declared after the string its callback appends to, so the string outlives the session.
  tamzo::Session session({.diagnostics = [&](std::string_view t) { diagnostics += t; }});
  session.parse_one_exn("CREATE TABLE test (id INT, str TEXT, name TEXT)", {});
  std::string report = run_report(session);
  EXPECT_EQ(report.substr(0, 7), "F.T...\n");
  EXPECT_NE(report.find("Failure: main:0:simple.\n\nFailed to parse\n"), std::string::npos);
  EXPECT_NE(report.find("FAILED: Cases: 6 Tried: 6 Errors: 0 Failures: 1 Skip:0 Todo:1\n"),
            std::string::npos);
  // Keeps the first two lines: the inner find ends line one, the outer line two. With fewer
  // newlines, npos + 1 wraps to 0 and the empty result fails the comparison.
  EXPECT_EQ(diagnostics.substr(0, diagnostics.find('\n', diagnostics.find('\n') + 1) + 1),
            "==> CREATE TABLE test (id INT, str TEXT, name TEXT)\n"
            "Exception Failure(\"table test already exists\")\n");
}

}  // namespace

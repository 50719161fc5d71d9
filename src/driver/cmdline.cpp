/*
 * Turns the arguments into work as they are read. run sets up standard output, builds a Run and
 * maps what escapes it to a message and an exit status. Run walks its option table through
 * options::parse: actions change the language, module name or session, and an input met on the way
 * is generated at once. The session remembers failures, which decide the status at the end.
 */
#include "driver/cmdline.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "base/config.h"
#include "base/error.h"
#include "driver/environment.h"
#include "driver/options.h"
#include "driver/tamzo.h"
#include "driver/test.h"
#include "gen/gen.h"
#include "base/chars.h"

namespace cmdline {

namespace {

std::string lower(std::string s) {
  for (char& c : s) c = chars::to_lower(c);
  return s;
}

// Any other word, a misspelt one included, gives None without complaint.
gen::Subst subst_of(const std::string& mode) {
  std::string m = lower(mode);
  if (m == "named") return gen::Subst::Named;
  if (m == "unnamed") return gen::Subst::Unnamed;
  if (m == "oracle") return gen::Subst::Oracle;
  return gen::Subst::None;
}

// The running executable's file name, without its directory.
std::string executable_name(const char* argv0) {
  std::string path(argv0 ? argv0 : "tamzo");
  char buf[4096];
  // readlink writes no terminating zero, so its count gives the length; if it fails, the path from
  // argv[0] stays.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf);
  if (n > 0) path.assign(buf, static_cast<std::size_t>(n));
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

[[noreturn]] void fatal(const std::string& description) {
  // Output made so far goes out ahead of the report.
  std::fflush(stdout);
  std::string text = "Uncaught exception: " + description + "\nFatal error: exception " +
                     description + "\n";
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::exit(2);
}

class Run {
 public:
  Run(int argc, char** argv)
      : program_(argc > 0 ? argv[0] : "tamzo"),
        args_(argv + std::min(argc, 1), argv + argc) {
    usage_ = "tamzo ver. " + std::string(config::version()) + "\nUsage: " +
             executable_name(argc > 0 ? argv[0] : nullptr) + " <options> <file.sql>\nOptions are:";
    // A malformed value throws here, before any argument is handled, even -help.
    session_.set_time(environment::source_date_epoch(std::getenv("SOURCE_DATE_EPOCH")));
  }

  int operator()() {
    std::vector<options::Option> opts = table();
    try {
      // Order matters: "-gen java a.sql -gen xml b.sql" writes a.sql as Java and b.sql as XML,
      // since a file is processed before the options after it are read.
      options::parse(args_, opts, [this](const std::string& name) { process_file(name); }, program_);
    } catch (const options::UsageError& e) {
      std::fflush(stdout);
      std::string text = std::string(e.what()) + "\n" + options::help_listing(usage_, opts);
      std::fwrite(text.data(), 1, text.size(), stderr);
      return 2;
    }
    return session_.failed() ? 1 : 0;
  }

 private:
  std::vector<options::Option> table() {
    using Text = std::function<void(const std::string&)>;
    using Flag = std::function<void()>;
    // Builds the table afresh for the listing, then ends the process, so later arguments are not
    // handled. It flushes itself because std::exit does not return to the flush in run.
    auto help = [this] {
      gen::to_stdout(options::help_listing(usage_, table()));
      gen::flush_stdout();
      std::exit(0);
    };
    return {
        {"-version", Flag([this] { session_.printer().print(config::version()); }), " Show version"},
        {"-gen", Text([this](const std::string& v) { select_language(v); }),
         "cxx|caml|java|xml|csharp Set output language (default: cxx)"},
        {"-name", Text([this](const std::string& v) { module_name_ = v; }),
         "<identifier> Set output module name (default: tamzo)"},
        {"-params", Text([this](const std::string& v) { session_.subst() = subst_of(v); }),
         "named|unnamed|oracle|none Output query parameters substitution (default: none)"},
        {"-debug", std::function<void(int)>([this](int n) { session_.set_debug(n); }),
         "<N> set debug level"},
        {"-", Flag([this] { process(stdin, "<stdin>"); }), " Read sql from stdin"},
        {"-test", Flag([this] { test::run(session_); }), " Run unit tests"},
        {"-help", Flag(help), " Display this list of options"},
        {"--help", Flag(help), " Display this list of options"},
    };
  }

  void select_language(const std::string& name) {
    std::optional<tamzo::Language> l = tamzo::language_named(name);
    // Not a UsageError, so it passes the handler in operator() and no option listing is printed.
    if (!l) throw error::Failure("Unknown output language: " + name);
    language_ = *l;
  }

  void process(std::FILE* input, const std::string& name) {
    // The sequence is lazy: generate pulls the statements, which reads the input. It must
    // therefore end before the input closes, as it does by being local here.
    std::unique_ptr<stmt::Statements> statements = session_.statements(input, name);
    session_.generate(language_, module_name_, *statements);
  }

  void process_file(const std::string& name) {
    // The result can be ignored: a file that does not open marks the session failed.
    session_.with_channel(name, [&](std::FILE* f) { process(f, name); });
  }

  std::string program_;
  std::vector<std::string> args_;
  tamzo::Session session_;
  tamzo::Language language_ = tamzo::Language::Cxx;
  std::string module_name_ = "tamzo";
  std::string usage_;
};

}  // namespace

int run(int argc, char** argv) {
  // A small buffer: fwrite copies into it only what fits and writes the rest
  // of the printer's big pieces straight to the file, while short writes
  // (the version, a debug line) wait in it for the next flush.
  static char buffer[1 << 10];
  // Has to come before any output on the stream. The buffer is static because stdout still uses it
  // after this function returns.
  std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
  try {
    int status = Run(argc, argv)();
    gen::flush_stdout();
    return status;
  } catch (const error::OutputFailure& e) {
    // Ends with status 1 and leaves stdout alone, where fatal would flush it again and exit with
    // 2.
    std::string text = "cannot write output: " + e.reason() + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
    return 1;
  } catch (const error::Exception& e) {
    fatal(e.description());
  } catch (const std::bad_alloc&) {
    fatal("Out_of_memory");
  } catch (const std::exception& e) {
    fatal("Failure(" + error::quote(e.what()) + ")");
  }
}

}  // namespace cmdline

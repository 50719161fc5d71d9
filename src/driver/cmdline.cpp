#include "driver/cmdline.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "driver/config.h"
#include "driver/driver.h"
#include "driver/error.h"
#include "driver/options.h"
#include "driver/test.h"
#include "gen/gen.h"
#include "gen/gen_caml.h"
#include "gen/gen_csharp.h"
#include "gen/gen_cxx.h"
#include "gen/gen_java.h"
#include "gen/gen_xml.h"
#include "sql/chars.h"
#include "sql/sql_lexer.h"

namespace cmdline {

namespace {

struct Language {
  std::vector<std::string> names;  // what -gen accepts, lower case
  gen::Generator generator;
};

// Built once at start, in this order; -gen only chooses among them.
std::vector<Language> make_languages() {
  std::vector<Language> langs;
  langs.push_back({{"cxx", "c++", "cpp"}, gen::Generator(gen_cxx::start)});
  langs.push_back({{"caml", "ocaml", "ml"}, gen::Generator(gen_caml::start)});
  langs.push_back({{"xml"}, gen::Generator(gen_xml::start)});
  langs.push_back({{"java"}, gen::Generator(gen_java::start)});
  langs.push_back({{"csharp", "cs", "c#"}, gen::Generator(gen_csharp::start)});
  return langs;
}

std::string lower(std::string s) {
  for (char& c : s) c = chars::to_lower(c);
  return s;
}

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
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf);
  if (n > 0) path.assign(buf, static_cast<std::size_t>(n));
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

[[noreturn]] void fatal(const std::string& description) {
  error::log("Uncaught exception: " + description + "\nFatal error: exception " + description);
  std::exit(2);
}

class Run {
 public:
  Run(int argc, char** argv)
      : program_(argc > 0 ? argv[0] : "tamzo"),
        args_(argv + std::min(argc, 1), argv + argc),
        languages_(make_languages()),
        generator_(&languages_.front().generator) {
    usage_ = "tamzo ver. " + std::string(config::version()) + "\nUsage: " +
             executable_name(argc > 0 ? argv[0] : nullptr) + " <options> <file.sql>\nOptions are:";
  }

  int operator()() {
    std::vector<options::Option> opts = table();
    try {
      options::parse(args_, opts, [this](const std::string& name) { process_file(name); }, program_);
    } catch (const options::UsageError& e) {
      std::fflush(stdout);
      std::string text = std::string(e.what()) + "\n" + options::help_listing(usage_, opts);
      std::fwrite(text.data(), 1, text.size(), stderr);
      return 2;
    }
    return missing_input_ ? 1 : 0;
  }

 private:
  std::vector<options::Option> table() {
    using Text = std::function<void(const std::string&)>;
    using Flag = std::function<void()>;
    auto help = [this] {
      std::string text = options::help_listing(usage_, table());
      std::fwrite(text.data(), 1, text.size(), stdout);
      std::fflush(stdout);
      std::exit(0);
    };
    return {
        {"-version", Flag([this] { printer_.print(config::version()); }), " Show version"},
        {"-gen", Text([this](const std::string& v) { select_language(v); }),
         "cxx|caml|java|xml|csharp Set output language (default: cxx)"},
        {"-name", Text([this](const std::string& v) { module_name_ = v; }),
         "<identifier> Set output module name (default: tamzo)"},
        {"-params", Text([this](const std::string& v) { settings_.subst = subst_of(v); }),
         "named|unnamed|oracle|none Output query parameters substitution (default: none)"},
        {"-debug", std::function<void(int)>([this](int n) { config::debug = settings_.debug = n; }),
         "<N> set debug level"},
        {"-", Flag([this] { process(stdin, "<stdin>"); }), " Read sql from stdin"},
        {"-test", Flag(test::run), " Run unit tests"},
        {"-help", Flag(help), " Display this list of options"},
        {"--help", Flag(help), " Display this list of options"},
    };
  }

  void select_language(const std::string& name) {
    std::string key = lower(name);
    for (Language& l : languages_) {
      if (std::find(l.names.begin(), l.names.end(), key) != l.names.end()) {
        generator_ = &l.generator;
        return;
      }
    }
    throw error::Failure("Unknown output language: " + name);
  }

  void process(std::FILE* input, const std::string& name) {
    std::unique_ptr<gen::Statements> statements = driver::get_statements(input, name);
    generator_->process(module_name_, *statements, settings_, printer_);
  }

  void process_file(const std::string& name) {
    if (!driver::with_channel(name, [&](std::FILE* f) { process(f, name); })) missing_input_ = true;
  }

  std::string program_;
  std::vector<std::string> args_;
  std::vector<Language> languages_;
  const gen::Generator* generator_;
  gen::Settings settings_;
  gen::Printer printer_{gen::to_stdout};
  std::string module_name_ = "tamzo";
  std::string usage_;
  bool missing_input_ = false;
};

}  // namespace

int run(int argc, char** argv) {
  static char buffer[1 << 16];
  std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
  try {
    sql_lexer::init();
    int status = Run(argc, argv)();
    std::fflush(stdout);
    return status;
  } catch (const error::Exception& e) {
    fatal(e.description());
  } catch (const std::bad_alloc&) {
    fatal("Out_of_memory");
  } catch (const std::exception& e) {
    fatal("Failure(" + error::quote(e.what()) + ")");
  }
}

}  // namespace cmdline

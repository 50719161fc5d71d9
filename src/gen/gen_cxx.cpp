#include "gen/gen_cxx.h"

namespace gen_cxx {

namespace {

class Backend : public gen::Backend {
 public:
  void generate(const std::string&, gen::Statements&) override {}
  void comment(std::string_view) override {}
  void empty_line() override {}
};

}  // namespace

std::unique_ptr<gen::Backend> start() { return std::make_unique<Backend>(); }

}  // namespace gen_cxx

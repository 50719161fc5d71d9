#include "gen/gen_xml.h"

namespace gen_xml {

namespace {

class Backend : public gen::Backend {
 public:
  void generate(const std::string&, gen::Statements&) override {}
  void comment(std::string_view) override {}
  void empty_line() override {}
};

}  // namespace

std::unique_ptr<gen::Backend> start() { return std::make_unique<Backend>(); }

}  // namespace gen_xml

// The whole pipeline over arbitrary bytes, once per back end, and once more
// with the debug trace, which walks the inference with its recorder on.
#include <cstdint>
#include <string_view>

#include "run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view sql(reinterpret_cast<const char*>(data), size);
  for (tamzo::Language language : {tamzo::Language::Cxx, tamzo::Language::Caml,
                                   tamzo::Language::Xml, tamzo::Language::Java,
                                   tamzo::Language::Csharp})
    fuzz::run(language, sql);
  fuzz::run(tamzo::Language::Xml, sql, 1);
  return 0;
}

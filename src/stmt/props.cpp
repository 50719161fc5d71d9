#include "stmt/props.h"

#include <algorithm>

namespace props {

const std::string* get(const Props& p, std::string_view key) {
  for (const auto& [k, v] : p)
    if (k == key) return &v;
  return nullptr;
}

Props set(Props p, std::string key, std::string value) {
  std::erase_if(p, [&](const auto& kv) { return kv.first == key; });
  p.insert(p.begin(), {std::move(key), std::move(value)});
  return p;
}

}  // namespace props

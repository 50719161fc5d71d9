#include "stmt/props.h"

#include <utility>

namespace props {

const std::string* get(const Props& p, std::string_view key) {
  for (const auto& [k, v] : p)
    if (k == key) return &v;
  return nullptr;
}

Props set(Props p, std::string key, std::string value) {
  // A new key goes in front in place while there is room; otherwise into a
  // new table of the right size: one allocation, where inserting in front of
  // a full one would make two.
  if (p.size() < p.capacity() && !get(p, key)) {
    p.emplace(p.begin(), std::move(key), std::move(value));
    return p;
  }
  Props out;
  out.reserve(p.size() + 1);
  out.emplace_back(std::move(key), std::move(value));
  for (auto& kv : p)
    if (kv.first != out.front().first) out.push_back(std::move(kv));
  return out;
}

}  // namespace props

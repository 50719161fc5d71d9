#include "stmt/props.h"

#include <string_view>
#include <unordered_set>
#include <utility>

namespace props {

Props set(Props p, std::string_view key, std::string value) {
  // A new key goes in front in place while there is room; otherwise into a
  // new table of the right size: one allocation, where inserting in front of
  // a full one would make two.
  if (p.size() < p.capacity() && !get(p, key)) {
    p.emplace(p.begin(), key, std::move(value));
    return p;
  }
  Props out;
  out.reserve(p.size() + 1);
  out.emplace_back(key, std::move(value));
  for (auto& kv : p)
    if (kv.first != out.front().first) out.push_back(std::move(kv));
  return out;
}

void refill(Props& into, const Props& pairs, std::string_view key, std::string& value) {
  if (into.empty())
    into.emplace_back(key, std::string());
  else if (into.front().first != key)
    into.front().first = key;
  into.front().second.swap(value);
  // The pairs already there are assigned, those past them copied in and
  // those left over dropped: no pair is made empty only to be assigned.
  std::size_t n = 1;
  for (const auto& kv : pairs) {
    if (kv.first == key) continue;
    if (n < into.size())
      into[n] = kv;
    else
      into.push_back(kv);
    ++n;
  }
  into.erase(into.begin() + static_cast<std::ptrdiff_t>(n), into.end());
}

void order(Props& pairs) {
  if (pairs.size() < 2) return;  // nothing to reorder or drop
  Props out;
  out.reserve(pairs.size());
  // The last pair of each key wins and the newest comes first: keep the first
  // of each key from the back. Past a few pairs, the keys kept are found in
  // `kept`, which views `pairs`: it keeps its keys while the values move.
  constexpr std::size_t few_pairs = 16;
  std::unordered_set<std::string_view> kept;
  for (auto it = pairs.rbegin(); it != pairs.rend(); ++it) {
    const bool repeat = pairs.size() <= few_pairs ? get(out, it->first) != nullptr
                                                   : !kept.insert(it->first).second;
    if (!repeat) out.emplace_back(it->first, std::move(it->second));
  }
  pairs = std::move(out);
}

}  // namespace props

// Statement properties: a small ordered table of (key, value) texts, newest
// first, holding a statement's annotations and its SQL text ("sql").
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace props {

using Props = std::vector<std::pair<std::string, std::string>>;

// The value of the first pair whose key is `key`, or nullptr. Inline: every
// statement is asked for a few keys, mostly of a table of one or two pairs.
inline const std::string* get(const Props& p, std::string_view key) {
  for (const auto& [k, v] : p)
    if (k == key) return &v;
  return nullptr;
}

// `p` without any pair of that key, with (key, value) put in front.
Props set(Props p, std::string_view key, std::string value);

// `into` made what set(pairs, key, value) makes, keeping its memory for the
// properties of one statement after another: the pairs' texts are copied
// into its own, and `value` is swapped with the value of its first pair.
void refill(Props& into, const Props& pairs, std::string_view key, std::string& value);

// Makes `pairs` the table that set() of each of its pairs, first to last,
// makes from an empty one, at a cost linear in the pairs (a statement may
// carry very many annotations).
void order(Props& pairs);

}  // namespace props

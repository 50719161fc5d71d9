#include "gen/naming.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <charconv>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <unordered_map>
#include <unordered_set>

#include "base/chars.h"
#include "gen/code.h"

namespace naming {

namespace {

using Words = std::span<const std::string_view>;

// ---- C++: the header of gen_cxx ------------------------------------------------

// C++20, alternative tokens included.
constexpr std::string_view cxx_keywords[] = {
    "alignas",   "alignof",      "and",          "and_eq",      "asm",          "auto",
    "bitand",    "bitor",        "bool",         "break",       "case",         "catch",
    "char",      "char8_t",      "char16_t",     "char32_t",    "class",        "compl",
    "concept",   "const",        "consteval",    "constexpr",   "constinit",    "const_cast",
    "continue",  "co_await",     "co_return",    "co_yield",    "decltype",     "default",
    "delete",    "do",           "double",       "dynamic_cast", "else",        "enum",
    "explicit",  "export",       "extern",       "false",       "float",        "for",
    "friend",    "goto",         "if",           "inline",      "int",          "long",
    "mutable",   "namespace",    "new",          "noexcept",    "not",          "not_eq",
    "nullptr",   "operator",     "or",           "or_eq",       "private",      "protected",
    "public",    "register",     "reinterpret_cast", "requires", "return",      "short",
    "signed",    "sizeof",       "static",       "static_assert", "static_cast", "struct",
    "switch",    "template",     "this",         "thread_local", "throw",       "true",
    "try",       "typedef",      "typeid",       "typename",    "union",        "unsigned",
    "using",     "virtual",      "void",         "volatile",    "wchar_t",      "while",
    "xor",       "xor_eq",
};
// Beside the statement structs in the module: the traits parameter, the
// literal macro its constructor calls, and the members of each statement.
constexpr std::string_view cxx_statement[] = {"Traits", "TAMZO_STR", "stmt", "output", "params"};
// Beside the members of the output binder, inside its template over T.
constexpr std::string_view cxx_column[] = {"T", "Traits", "count", "get", "bind", "row", "result"};
// Beside the members of the params binder and the arguments of the call
// operator, whose body calls the statement and the binders.
constexpr std::string_view cxx_param[] = {"T",      "Traits",     "TAMZO_STR", "stmt",
                                          "params", "set_params", "count"};
constexpr std::string_view cxx_query_param[] = {"output", "result"};

// ---- Java: the class of gen_java ------------------------------------------------

constexpr std::string_view java_keywords[] = {
    "abstract",   "assert",     "boolean",   "break",     "byte",         "case",
    "catch",      "char",       "class",     "const",     "continue",     "default",
    "do",         "double",     "else",      "enum",      "extends",      "final",
    "finally",    "float",      "for",       "goto",      "if",           "implements",
    "import",     "instanceof", "int",       "interface", "long",         "native",
    "new",        "package",    "private",   "protected", "public",       "return",
    "short",      "static",     "strictfp",  "super",     "switch",       "synchronized",
    "this",       "throw",      "throws",    "transient", "try",          "void",
    "volatile",   "while",      "true",      "false",     "null",         "_",
};
// A statement is a method of the class: the methods of java.lang.Object
// cannot be overridden by it.
constexpr std::string_view java_statement[] = {"getClass", "hashCode", "equals", "clone", "toString",
                                               "notify",   "notifyAll", "wait",  "finalize"};
// Beside the arguments of a statement's method: the connection field and
// the locals of a query.
constexpr std::string_view java_param[] = {"db"};
constexpr std::string_view java_query_param[] = {"res", "count", "result"};

// ---- C#: the namespace of gen_csharp ---------------------------------------------

// With "await", which mcs takes for a keyword everywhere.
constexpr std::string_view csharp_keywords[] = {
    "abstract", "as",       "base",      "bool",      "break",     "byte",     "case",
    "catch",    "char",     "checked",   "class",     "const",     "continue", "decimal",
    "default",  "delegate", "do",        "double",    "else",      "enum",     "event",
    "explicit", "extern",   "false",     "finally",   "fixed",     "float",    "for",
    "foreach",  "goto",     "if",        "implicit",  "in",        "int",      "interface",
    "internal", "is",       "lock",      "long",      "namespace", "new",      "null",
    "object",   "operator", "out",       "override",  "params",    "private",  "protected",
    "public",   "readonly", "ref",       "return",    "sbyte",     "sealed",   "short",
    "sizeof",   "stackalloc", "static",  "string",    "struct",    "switch",   "this",
    "throw",    "true",     "try",       "typeof",    "uint",      "ulong",    "unchecked",
    "unsafe",   "ushort",   "using",     "virtual",   "void",      "volatile", "while",
    "await",
};
// A statement is a class of the namespace and a field of the class "all"
// beside its connection: it must not hide a member of System.Object, nor a
// type or namespace the code names, nor share the name of one of its own
// members.
constexpr std::string_view csharp_statement[] = {
    "Equals", "GetHashCode", "GetType", "ToString", "MemberwiseClone", "ReferenceEquals",
    "all",      "db",         "var",         "async",      "Int64",        "String",
    "Double",   "Boolean",    "DateTime",    "IDbCommand", "IDbConnection", "IDataReader",
    "IDbDataParameter", "DbType", "System",  "Convert",    "InvalidOperationException",
    "_cmd",     "_conn",      "_reader",     "CommandTimeout", "sql",      "callback",
    "execute",  "execute_reader", "row",     "rows",
};
// A field of the row class: not a member of System.Object, nor its
// constructor's argument or what it reads a column with.
constexpr std::string_view csharp_column[] = {
    "Equals", "GetHashCode", "GetType", "ToString", "MemberwiseClone", "ReferenceEquals",
    "row",    "reader",      "System",  "Convert",
};
// Beside the arguments of the methods: the members they use and the locals.
constexpr std::string_view csharp_param[] = {"_cmd", "_conn", "sql", "CommandTimeout", "DbType"};
constexpr std::string_view csharp_query_param[] = {"_reader", "GetType", "System",   "Convert",
                                                   "reader",  "count",   "result",   "execute_reader"};

// ---- OCaml: the functor of gen_caml ------------------------------------------------

// OCaml 5.3 ("effect" included), and the wildcard.
constexpr std::string_view caml_keywords[] = {
    "and",     "as",       "assert",  "asr",         "begin",  "class",   "constraint",
    "do",      "done",     "downto",  "effect",      "else",   "end",     "exception",
    "external", "false",   "for",     "fun",         "function", "functor", "if",
    "in",      "include",  "inherit", "initializer", "land",   "lazy",    "let",
    "lor",     "lsl",      "lsr",     "lxor",        "match",  "method",  "mod",
    "module",  "mutable",  "new",     "nonrec",      "object", "of",      "open",
    "or",      "private",  "rec",     "sig",         "struct", "then",    "to",
    "true",    "try",      "type",    "val",         "virtual", "when",   "while",
    "with",    "_",
};
// A labelled argument beside the connection and the statement's binders.
constexpr std::string_view caml_param[] = {"db", "stmt"};
constexpr std::string_view caml_query_param[] = {"callback", "get_row", "invoke_callback"};

struct Reserved {
  Words keywords;
  Words statement;
  Words column;
  Words param;
  Words query_param;  // for a statement that returns rows
};

// By Target: Cxx, Java, Csharp, Caml. OCaml's columns appear nowhere.
const Reserved reserved[] = {
    {cxx_keywords, cxx_statement, cxx_column, cxx_param, cxx_query_param},
    {java_keywords, java_statement, {}, java_param, java_query_param},
    {csharp_keywords, csharp_statement, csharp_column, csharp_param, csharp_query_param},
    {caml_keywords, {}, {}, caml_param, caml_query_param},
};

// A set of reserved words, sorted for binary search; every name of every
// statement is looked up in one. Most names are no reserved word, and most
// of those differ from every word in their first or last character or their
// length, which a bit per combination (hashed) tells at once.
class WordSet {
 public:
  WordSet() = default;
  explicit WordSet(std::initializer_list<Words> tables) {
    for (Words words : tables) sorted_.insert(sorted_.end(), words.begin(), words.end());
    std::sort(sorted_.begin(), sorted_.end());
    for (std::string_view w : sorted_) sketches_.set(sketch(w));
  }
  bool contains(std::string_view name) const {
    if (name.empty() || !sketches_.test(sketch(name))) return false;
    return std::binary_search(sorted_.begin(), sorted_.end(), name);
  }

 private:
  static constexpr std::size_t sketch_bits = 4096;
  static std::size_t sketch(std::string_view w) {
    const auto first = static_cast<unsigned char>(w.front());
    const auto last = static_cast<unsigned char>(w.back());
    return (first * 131 + last * 31 + w.size()) % sketch_bits;
  }

  std::vector<std::string_view> sorted_;
  std::bitset<sketch_bits> sketches_;  // set where a word's sketch falls
};

// A target's reserved words per role: its keywords and the role's own.
struct ReservedSets {
  WordSet statement, column, param, query_param;
};

// Built once, then constant.
const ReservedSets& reserved_sets(Target target) {
  static const auto sets = [] {
    std::array<ReservedSets, std::size(reserved)> all;
    for (std::size_t i = 0; i < all.size(); ++i) {
      const Reserved& r = reserved[i];
      all[i] = {WordSet({r.keywords, r.statement}), WordSet({r.keywords, r.column}),
                WordSet({r.keywords, r.param}), WordSet({r.keywords, r.param, r.query_param})};
    }
    return all;
  }();
  return sets[static_cast<int>(target)];
}

// Names of lists up to this long are checked against each other from end
// to end, which for the few names of a statement beats building a hash table.
constexpr std::size_t short_list = 32;

// Whether `name` is reserved, or taken by the back end.
bool is_taken(std::string_view name, Target target, Role role, bool query, const Taken& taken) {
  return is_reserved(target, role, name, query) || (taken && taken(name));
}

// `name` with "_" appended while it is reserved or taken.
std::string unreserved(std::string name, Target target, Role role, bool query,
                       const Taken& taken) {
  while (is_taken(name, target, role, query, taken)) name += '_';
  return name;
}

std::string with_suffix(const std::string& name, unsigned k) {
  return name + '_' + std::to_string(k);
}

// OCaml takes a labelled argument only in lower case.
std::string param_spelling(std::string_view name, Target target) {
  std::string out = code::identifier(name);
  if (target == Target::Caml) out[0] = chars::to_lower(out[0]);
  return out;
}

// What makes the slots one parameter: a name (or the unnamed slot k) and a
// type in the language.
std::string param_key(const sql::Param& slot, std::size_t k, const gen::Translate& types) {
  std::string key = slot.id.name ? "n" + *slot.id.name : "u" + std::to_string(k);
  key += '\0';
  key += types.as_lang_type(slot.type);
  return key;
}

// Whether use_column_names leaves every name as it is: each is an
// identifier, none reserved, no two alike. So are most statements' columns,
// which are then spared building the names again.
bool columns_keep_names(const ra::Schema& schema, Target target) {
  if (schema.size() > short_list) return false;
  for (std::size_t i = 0; i < schema.size(); ++i) {
    const std::string& name = schema[i].name;
    if (!code::is_identifier(name) || is_reserved(target, Role::Column, name, true)) return false;
    for (std::size_t j = 0; j < i; ++j)
      if (schema[j].name == name) return false;
  }
  return true;
}

// Each column is a name of its own, unnamed ones too (_k).
void use_column_names(ra::Schema& schema, Target target) {
  if (columns_keep_names(schema, target)) return;
  std::vector<std::string> names;
  names.reserve(schema.size());
  for (std::size_t i = 0; i < schema.size(); ++i)
    names.push_back(unreserved(code::identifier(gen::name_of(schema[i], i)), target, Role::Column,
                               true, {}));
  make_distinct(names, [&](std::string_view n) {
    return !is_taken(n, target, Role::Column, true, {});
  });
  for (std::size_t i = 0; i < schema.size(); ++i) schema[i].name = std::move(names[i]);
}

// Whether use_param_names gives each slot the name it has, or _k to the
// unnamed slot k: every such name an identifier in the target's spelling,
// none reserved or taken, and slots of one name of one type in the language.
// So are most statements' parameters, which are then spared the full pass.
bool params_keep_names(sql::Params& slots, Target target, const gen::Translate& types, bool query,
                       const Taken& taken) {
  if (slots.size() > short_list) return false;
  auto keeps = [&](std::string_view name) {
    return code::is_identifier(name) &&
           !(target == Target::Caml && chars::to_lower(name[0]) != name[0]) &&
           !is_taken(name, target, Role::Param, query, taken);
  };
  // The name _k of an unnamed slot k, spelt on the stack.
  auto unnamed = [](std::size_t k, std::array<char, 24>& room) {
    room[0] = '_';
    char* end = std::to_chars(room.data() + 1, room.data() + room.size(), k).ptr;
    return std::string_view(room.data(), end - room.data());
  };
  std::array<char, 24> room;
  for (std::size_t k = 0; k < slots.size(); ++k) {
    const std::optional<std::string>& name = slots[k].id.name;
    if (!name) {
      if (!keeps(unnamed(k, room))) return false;
      continue;
    }
    // A name like an unnamed slot's (_3) may meet one.
    if (!keeps(*name) || ((*name)[0] == '_' && name->size() > 1 && chars::is_digit((*name)[1])))
      return false;
    for (std::size_t j = 0; j < k; ++j)
      if (slots[j].id.name == name &&
          types.as_lang_type(slots[j].type) != types.as_lang_type(slots[k].type))
        return false;
  }
  for (std::size_t k = 0; k < slots.size(); ++k)
    if (!slots[k].id.name) slots[k].id.name = std::string(unnamed(k, room));
  return true;
}

// The slots of one parameter (param_key) share the name it is given.
void use_param_names(sql::Params& slots, Target target, const gen::Translate& types, bool query,
                     const Taken& taken) {
  if (params_keep_names(slots, target, types, query, taken)) return;
  std::unordered_map<std::string, std::size_t> param_of_key;
  std::vector<std::size_t> param_of_slot;  // an index into `names`
  param_of_slot.reserve(slots.size());
  std::vector<std::string> names;
  for (std::size_t k = 0; k < slots.size(); ++k) {
    auto [at, fresh] = param_of_key.try_emplace(param_key(slots[k], k, types), names.size());
    if (fresh) {
      std::string name = param_spelling(gen::param_name_to_string(slots[k].id, k), target);
      names.push_back(unreserved(std::move(name), target, Role::Param, query, taken));
    }
    param_of_slot.push_back(at->second);
  }
  make_distinct(names, [&](std::string_view n) {
    return !is_taken(n, target, Role::Param, query, taken);
  });
  for (std::size_t k = 0; k < slots.size(); ++k) slots[k].id.name = names[param_of_slot[k]];
}

}  // namespace

bool is_reserved(Target target, Role role, std::string_view name, bool query) {
  const ReservedSets& r = reserved_sets(target);
  switch (role) {
    case Role::Statement: return r.statement.contains(name);
    case Role::Column: return r.column.contains(name);
    case Role::Param: return (query ? r.query_param : r.param).contains(name);
  }
  return false;
}

void make_distinct(std::vector<std::string>& names,
                   const std::function<bool(std::string_view)>& is_free) {
  // A short list is searched for a repeat before any table is built: most
  // have none, and stay as they are.
  auto repeats = [&names] {
    for (std::size_t i = 0; i < names.size(); ++i)
      for (std::size_t j = 0; j < i; ++j)
        if (names[j] == names[i]) return true;
    return false;
  };
  if (names.size() <= short_list && !repeats()) return;
  std::unordered_set<std::string> taken(names.begin(), names.end());
  std::unordered_set<std::string> kept;
  std::unordered_map<std::string, unsigned> next_suffix;  // by repeated name
  for (std::string& name : names) {
    if (kept.insert(name).second) continue;
    unsigned& k = next_suffix.try_emplace(name, 2).first->second;
    std::string fresh;
    do fresh = with_suffix(name, k++);
    while (taken.count(fresh) || !is_free(fresh));
    taken.insert(fresh);
    kept.insert(fresh);
    name = std::move(fresh);
  }
}

void use_names(stmt::Statement& s, Target target, const gen::Translate& types,
               const Taken& taken) {
  use_column_names(s.schema, target);
  use_param_names(s.params, target, types, !s.schema.empty(), taken);
}

std::size_t GivenNames::slot(std::string_view name, std::uint32_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& at = slots_[i];
    if (at.length == 0 ||
        (at.hash == hash && std::string_view(text_).substr(at.offset, at.length) == name))
      return i;
  }
}

void GivenNames::grow() {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(old.empty() ? 64 : 2 * old.size(), Slot{});
  for (const Slot& s : old)
    if (s.length != 0) slots_[slot(std::string_view(text_).substr(s.offset, s.length), s.hash)] = s;
}

namespace {

std::uint32_t name_hash(std::string_view name) {
  return static_cast<std::uint32_t>(std::hash<std::string_view>{}(name));
}

}  // namespace

std::pair<GivenNames::Given*, bool> GivenNames::emplace(std::string_view name, Given fresh) {
  // Linear probing stays short up to a table 70% full.
  if (10 * (used_ + 1) > 7 * slots_.size()) grow();
  const std::uint32_t hash = name_hash(name);
  Slot& at = slots_[slot(name, hash)];
  if (at.length != 0) return {&at.given, false};
  at = {text_.size(), static_cast<std::uint32_t>(name.size()), hash, fresh};
  text_ += name;
  ++used_;
  return {&at.given, true};
}

bool GivenNames::contains(std::string_view name) const {
  return !slots_.empty() && slots_[slot(name, name_hash(name))].length != 0;
}

std::string StatementNames::take(std::string name, const stmt::Statement& s) {
  name = unreserved(std::move(name), target_, Role::Statement, false, taken_);
  auto [first, fresh] = given_.emplace(name, {s.start.line, 2});
  if (fresh) return name;
  std::string renamed;
  do renamed = with_suffix(name, first->next_suffix++);
  while (given_.contains(renamed) || is_taken(renamed, target_, Role::Statement, false, taken_));
  statements_.warn(s, gen::format("statement name %s is taken by the statement at line %u; "
                                  "this one is named %s",
                                  name, first->line, renamed));
  given_.emplace(renamed, {s.start.line, 2});
  return renamed;
}

}  // namespace naming

// The generation framework shared by every back end: the back-end interface
// and the run flow over it, the run settings, the header block, statement
// naming, placeholder substitution, the time stamp and value lists.
#pragma once

#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "stmt/statements.h"
#include "stmt/stmt.h"
#include "gen/format.h"
#include "gen/printer.h"

namespace gen {

using Statements = stmt::Statements;

// Hands out the statements of `inner`; with `all_first`, the first next()
// reads all of them, and their records are kept until handed out. The C++, C#
// and XML back ends read so above debug level 0, so that their code follows
// the debug output of every statement as it always has.
class ReadAllFirst : public Statements {
 public:
  ReadAllFirst(Statements& inner, bool all_first) : inner_(inner), all_first_(all_first) {}
  std::optional<stmt::Statement> next() override;
  bool read(stmt::Statement& record) override;
  void warn(const stmt::Statement& about, std::string_view message) override {
    inner_.warn(about, message);
  }

 private:
  // read() with `all_first`; apart, so that read() without it costs a test
  // and a call.
  bool read_kept(stmt::Statement& record);

  Statements& inner_;
  bool all_first_;
  bool read_ = false;
  std::vector<stmt::Statement> all_;
  std::size_t at_ = 0;  // the next record of all_ to hand out
};

// ---- Run settings -----------------------------------------------------------

enum class Subst { None, Named, Unnamed, Oracle };

// What holds for every input of one command line; the caller owns it.
struct Settings {
  // Set by -params, and for the rest of the run by the Java and C# back ends.
  Subst subst = Subst::None;
  // Set by -debug; above 0, reading a statement writes debug output to
  // standard output.
  int debug = 0;
  // The header's time stamp; the time of generation when empty.
  std::optional<std::time_t> time = std::nullopt;
};

// ---- Back ends ------------------------------------------------------------

// One back end's state and operations for one output. The object is the
// state: `start` of a generator creates a fresh one per output, which writes
// to the printer and works by the settings it is given.
class Backend {
 public:
  virtual ~Backend() = default;
  // Writes the body of the module named `name` from `statements`.
  virtual void generate(const std::string& name, Statements& statements) = 0;
  // One comment of the header block.
  virtual void comment(std::string_view text) = 0;
  // The separator that closes the header block.
  virtual void empty_line() = 0;
};

using Start = std::function<std::unique_ptr<Backend>(Printer& out, Settings& settings)>;

// A back end made into a generator (the framework's Make).
class Generator {
 public:
  explicit Generator(Start start) : start_(std::move(start)) {}
  void generate_header(Backend& backend, const Settings& settings) const;
  // The whole run for one input: fresh state, header block, body, all
  // handed to the sink of `out` by the end. Whoever writes diagnostics while
  // the statements are read flushes `out` first, so that they keep their
  // place among the code.
  void process(const std::string& name, Statements& statements, Settings& settings,
               Printer& out) const;

 private:
  Start start_;
};

// ---- Substitution of placeholders -------------------------------------------

// The statement's "sql" property rewritten by the substitution mode `subst`:
// each slot's range (clipped to the text) replaced by @name (Named), :name
// (Oracle) or ? (Unnamed), where slot k without a name is _k. Where the mode
// keeps the text as it is, a view of the property; otherwise a view of
// `storage`, which then holds the rewritten text in the memory it had (a
// caller keeps it from one statement to the next).
std::string_view sql_text(const stmt::Statement& s, Subst subst, std::string& storage);

// ---- Naming ------------------------------------------------------------------

std::string name_of(const ra::Attr& a, std::size_t index);                   // name or _index
std::string param_name_to_string(const sql::ParamId& id, std::size_t index);  // name or _index
// param_name_to_string(id, index) as a text argument of a line (SelfWriting).
struct ParamName {
  const sql::ParamId& id;
  std::size_t index;
  std::size_t size() const { return id.name ? id.name->size() : 1 + detail::max_number_width; }
  char* write(char* out) const {
    if (id.name) return detail::copy(out, *id.name);
    *out++ = '_';
    return detail::write_number(out, index, 0);
  }
};
std::string make_name(const props::Props& p, std::string_view fallback);
std::string default_name(std::string_view prefix, std::size_t n);  // prefix_n
// The "name" property, or the default name by kind; `index` counts delivered
// statements from 0.
std::string choose_name(const props::Props& p, const stmt::Kind& kind, std::size_t index);
// The default name of a statement of `kind`, in parts: `head`, then the
// name of the table or index it acts on if it has one, then, if numbered,
// the statement's index (after "_" where a name comes before it).
struct NameParts {
  std::string_view head;       // the kind's, ending in "_"
  const std::string* object;   // the table or index, or null
  bool numbered;
  // Writes the name at `out`, the object by write_object(out, object), which
  // returns the end of what it wrote; returns the end. `out` has room for
  // bound(room for the object).
  template <class WriteObject>
  char* write(char* out, std::size_t index, WriteObject write_object) const {
    out = detail::copy(out, head);
    if (object) out = write_object(out, *object);
    if (!numbered) return out;
    if (object) *out++ = '_';
    return detail::write_number(out, index, 0);
  }
  std::size_t bound(std::size_t object_room) const {
    return head.size() + object_room + 1 + detail::max_number_width;
  }
};
NameParts default_name_parts(const stmt::Kind& kind);

// ---- Text ----------------------------------------------------------------------

// Replaces the leftmost occurrence of `pattern` by `replacement`, again and
// again, until `pattern` no longer occurs.
std::string replace_all(std::string text, std::string_view pattern, std::string_view replacement);

// ---- Time --------------------------------------------------------------------

// The time `t`, in seconds since 1970-01-01T00:00Z, as the UTC minute
// 2009-06-01T12:34Z.
std::string time_string(std::time_t t);

// ---- Value lists ---------------------------------------------------------------

// The type views a type table of a back end or a text that the caller keeps
// while the list is in use: types are few and long, names many and short.
struct Value {
  std::string name;
  std::string_view type;
  bool operator==(const Value&) const = default;
};
using Values = std::vector<Value>;

// What a code back end fills anew for each statement, kept for the next so
// that its memory is reused: the substituted SQL, the arguments and columns.
struct Scratch {
  std::string sql;
  Values args;
  Values columns;
};

// Views a name that lives as long as the program (a table of the back end).
using TypeName = std::string_view (*)(sql::Type);

// Value lists in a back end's type naming.
class Translate {
 public:
  Translate(TypeName api, TypeName lang) : api_(api), lang_(lang) {}
  std::string_view as_api_type(sql::Type t) const { return api_(t); }
  std::string_view as_lang_type(sql::Type t) const { return lang_(t); }
  // The lists below are refilled into `out`, whose memory a back end keeps
  // from one statement to the next.
  void schema_values(const ra::Schema& s, Values& out) const;
  Values param_values(const sql::Params& p) const;  // one per slot
  // param_values without repeats of an earlier (name, type) pair.
  void unique_param_values(const sql::Params& p, Values& out) const;

 private:
  TypeName api_;
  TypeName lang_;
};

// The SQL type's own name, for back ends that use it on both sides.
std::string_view sql_type_name(sql::Type t);

}  // namespace gen

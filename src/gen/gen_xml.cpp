#include "gen/gen_xml.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "gen/scan.h"

namespace gen_xml {

namespace {

// The entity of each character that an attribute value cannot hold as it
// is; "" for a carriage return, which is dropped; null for the others.
constexpr auto entities = [] {
  std::array<const char*, 256> e{};
  e['\n'] = "&#x0A;";
  e['\t'] = "&#x09;";
  e['\r'] = "";
  e['"'] = "&quot;";
  e['&'] = "&amp;";
  e['<'] = "&lt;";
  e['>'] = "&gt;";
  return e;
}();

// The most characters one character of a value escapes to.
constexpr std::size_t widest_entity = 6;
// Values are escaped into the printer's room in pieces of at most this many
// characters, so that a long statement asks for no huge room at once.
constexpr std::size_t escape_piece = 4096;

// 1 for each character that has an entity.
constexpr scan::Classes has_entity = [] {
  scan::Classes has{};
  for (int c = 0; c < 256; ++c) has[c] = entities[c] != nullptr;
  return has;
}();

// `text` escaped for an attribute value at `out`, which has room for
// widest_entity characters per character of `text`.
char* escape_into(char* out, std::string_view text) {
  // Mostly a name of a few characters, none of which needs an entity.
  if (!text.empty() && text.size() < 8)
    if (char* copied = scan::copy_few(out, text.data(), text.data() + text.size(), has_entity, 1))
      return copied;
  return scan::copy_escaped(out, text, has_entity, 1, [](char* out, const char* p) {
    for (const char* entity = entities[static_cast<unsigned char>(*p)]; *entity; ++entity)
      *out++ = *entity;
    return out;
  });
}

// The writers below write rendered XML straight into the printer: every
// element and comment starts on a line of its own, elements nested one blank
// deeper per level.

void comment(std::string_view text, std::string& out) {
  out += "\n<!-- ";
  out += gen::replace_all(std::string(text), "--", "&mdash;");
  out += " -->";
}

// `lead`, then `value` escaped, then `tail`: an attribute and what surrounds
// it. Inline, so that the copies of the literal parts have known sizes.
inline void escaped(gen::Printer& out, std::string_view lead, std::string_view value,
                    std::string_view tail) {
  while (value.size() > escape_piece) [[unlikely]] {
    char* p = gen::detail::copy(out.reserve(lead.size() + widest_entity * escape_piece), lead);
    out.advance(escape_into(p, value.substr(0, escape_piece)));
    value.remove_prefix(escape_piece);
    lead = {};
  }
  char* p = out.reserve(lead.size() + widest_entity * value.size() + tail.size());
  p = gen::detail::copy(p, lead);
  p = escape_into(p, value);
  out.advance(gen::detail::copy(p, tail));
}

// What follows the name of a <value>: its type (which needs no escaping)
// and the end of the element, in the order of sql::Type.
constexpr std::string_view value_tails[] = {
    "\" type=\"Int\"/>",   "\" type=\"Text\"/>",     "\" type=\"Blob\"/>", "\" type=\"Float\"/>",
    "\" type=\"Bool\"/>",  "\" type=\"Datetime\"/>", "\" type=\"Any\"/>",
};
constexpr std::string_view value_lead = "\n   <value name=\"";

// <value name="..." type="..."/>
void value(gen::Printer& out, std::string_view name, sql::Type type) {
  escaped(out, value_lead, name, value_tails[static_cast<int>(type)]);
}

// <value name="_i" type="..."/>, for what has no name of its own.
void unnamed_value(gen::Printer& out, std::size_t i, sql::Type type) {
  std::string_view tail = value_tails[static_cast<int>(type)];
  char* p = out.reserve(value_lead.size() + 1 + gen::detail::max_number_width + tail.size());
  p = gen::detail::copy(p, value_lead);
  *p++ = '_';
  p = std::to_chars(p, p + gen::detail::max_number_width, i).ptr;
  out.advance(gen::detail::copy(p, tail));
}

// An element of value children, or an empty element when there are none.
template <class Items, class Write>
void value_list(gen::Printer& out, std::string_view open, std::string_view empty,
                std::string_view close, const Items& items, Write write_item) {
  if (items.empty()) return out.write(empty);
  out.write(open);
  for (std::size_t i = 0; i < items.size(); ++i) write_item(items[i], i);
  out.write(close);
}

constexpr std::string_view stmt_lead = "\n <stmt name=\"";
constexpr std::string_view stmt_tail = "\" sql=\"";

// <stmt name=".." sql=": the name given, or the default one written in
// place, its table's name escaped.
void stmt_name(gen::Printer& out, const stmt::Statement& s, std::size_t index) {
  if (const std::string* name = props::get(s.props, "name"))
    return escaped(out, stmt_lead, *name, stmt_tail);
  const gen::NameParts parts = gen::default_name_parts(s.kind);
  const std::size_t object = parts.object ? parts.object->size() : 0;
  if (object > escape_piece) [[unlikely]]
    return escaped(out, stmt_lead, gen::choose_name(s.props, s.kind, index), stmt_tail);
  char* p = out.reserve(stmt_lead.size() + parts.bound(widest_entity * object) + stmt_tail.size());
  p = parts.write(gen::detail::copy(p, stmt_lead), index, escape_into);
  out.advance(gen::detail::copy(p, stmt_tail));
}

// <stmt name=".." sql=".."> with the parameter slots under "in" and the
// result columns under "out"; the SQL substituted by `subst`. `sql` is the
// caller's to keep its memory from one statement to the next.
void generate_code(gen::Printer& out, gen::Subst subst, std::size_t index,
                   const stmt::Statement& s, std::string& sql) {
  stmt_name(out, s, index);
  escaped(out, {}, gen::sql_text(s, subst, sql), "\">");
  value_list(out, "\n  <in>", "\n  <in/>", "\n  </in>", s.params,
             [&](const sql::Param& p, std::size_t i) {
               if (p.id.name) value(out, *p.id.name, p.type);
               else unnamed_value(out, i, p.type);
             });
  value_list(out, "\n  <out>", "\n  <out/>", "\n  </out>", s.schema,
             [&](const ra::Attr& a, std::size_t i) {
               if (a.name.empty()) unnamed_value(out, i, a.domain);
               else value(out, a.name, a.domain);
             });
  out.write("\n </stmt>");
}

// The header block is kept until the document starts, since the XML
// declaration comes first.
class Backend : public gen::Backend {
 public:
  Backend(gen::Printer& out, const gen::Settings& settings) : out_(out), settings_(settings) {}
  void comment(std::string_view text) override { header_.emplace_back(text); }
  void empty_line() override {}

  void generate(const std::string&, gen::Statements& statements) override {
    gen::ReadAllFirst input(statements, settings_.debug > 0);
    // Read before anything is written, so that above debug level 0 the whole
    // document, the declaration too, follows the debug output.
    stmt::Statement s;  // refilled by each statement, its memory kept for the next
    bool more = input.read(s);
    write_prolog();
    if (!more) {
      out_.write("\n<tamzo/>\n");
      return;
    }
    out_.write("\n<tamzo>");
    std::string sql;  // one statement's, its memory kept for the next
    for (std::size_t i = 0; more; more = input.read(s), ++i) generate_code(out_, settings_.subst, i, s, sql);
    out_.write("\n</tamzo>\n");
  }

 private:
  // The XML declaration, then the header block.
  void write_prolog() {
    std::string text = "<?xml version=\"1.0\"?>\n";
    for (const std::string& line : header_) {
      gen_xml::comment(line, text);
      text += '\n';
    }
    out_.write(text);
  }

  gen::Printer& out_;
  const gen::Settings& settings_;
  std::vector<std::string> header_;
};

}  // namespace

std::unique_ptr<gen::Backend> start(gen::Printer& out, gen::Settings& settings) {
  return std::make_unique<Backend>(out, settings);
}

}  // namespace gen_xml

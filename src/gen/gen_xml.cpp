#include "gen/gen_xml.h"

#include <array>

namespace gen_xml {

namespace {

// The entity of each character that an attribute value cannot hold as it
// is; "" for a carriage return, which is dropped; null for the others.
constexpr auto entities = [] {
  std::array<const char*, 256> e{};
  e['\n'] = "&#x0A;";
  e['\r'] = "";
  e['"'] = "&quot;";
  e['&'] = "&amp;";
  e['<'] = "&lt;";
  e['>'] = "&gt;";
  return e;
}();

// Appends `text` escaped for an attribute value, copying the runs between
// escaped characters whole.
void xml_escape(std::string_view text, std::string& out) {
  const char* plain = text.data();  // start of the run not yet copied
  const char* end = plain + text.size();
  for (const char* p = plain; p != end; ++p) {
    const char* entity = entities[static_cast<unsigned char>(*p)];
    if (!entity) continue;
    out.append(plain, static_cast<std::size_t>(p - plain));
    out.append(entity);
    plain = p + 1;
  }
  out.append(plain, static_cast<std::size_t>(end - plain));
}

// The writers below append rendered XML: every element and comment starts
// on a line of its own, elements nested one blank deeper per level.

void comment(std::string_view text, std::string& out) {
  out += "\n<!-- ";
  out += gen::replace_all(std::string(text), "--", "&mdash;");
  out += " -->";
}

// ` name="value"`; `lead` is the attribute's name with its blank and "=\"".
void attribute(std::string_view lead, std::string_view value, std::string& out) {
  out.append(lead);
  xml_escape(value, out);
  out += '"';
}

// <value name="..." type="..."/>; a type name needs no escaping.
void value(std::string_view name, sql::Type type, std::string& out) {
  attribute("\n   <value name=\"", name, out);
  out.append(" type=\"");
  out.append(sql::to_string(type));
  out.append("\"/>");
}

// An element of value children, or an empty element when there are none.
template <class Items, class Write>
void value_list(std::string_view name, const Items& items, Write write_item, std::string& out) {
  out += "\n  <";
  out += name;
  if (items.empty()) {
    out += "/>";
    return;
  }
  out += '>';
  for (std::size_t i = 0; i < items.size(); ++i) write_item(items[i], i);
  out += "\n  </";
  out += name;
  out += '>';
}

// <stmt name=".." sql=".."> with the parameter slots under "in" and the
// result columns under "out"; the SQL substituted by `subst`.
void generate_code(gen::Subst subst, std::size_t index, const stmt::Statement& s,
                   std::string& out) {
  attribute("\n <stmt name=\"", gen::choose_name(s.props, s.kind, index), out);
  attribute(" sql=\"", gen::get_sql(s, subst), out);
  out += '>';
  value_list("in", s.params, [&](const sql::Param& p, std::size_t i) {
    value(gen::param_name_to_string(p.id, i), p.type, out);
  }, out);
  value_list("out", s.schema, [&](const ra::Attr& a, std::size_t i) {
    value(gen::name_of(a, i), a.domain, out);
  }, out);
  out += "\n </stmt>";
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
    std::optional<stmt::Statement> s = input.next();
    write_prolog();
    if (!s) {
      out_.write("\n<tamzo/>\n");
      return;
    }
    out_.write("\n<tamzo>");
    std::string element;  // one statement's, its memory kept for the next
    for (std::size_t i = 0; s; s = input.next(), ++i) {
      element.clear();
      generate_code(settings_.subst, i, *s, element);
      out_.write(element);
    }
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

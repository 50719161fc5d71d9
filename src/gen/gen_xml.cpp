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

// The document is held back until the last statement has arrived, so that
// diagnostics all come before it; only its text is kept meanwhile.
class Backend : public gen::Backend {
  static constexpr std::size_t piece_size = 1 << 20;

 public:
  Backend(gen::Printer& out, const gen::Settings& settings) : out_(out), settings_(settings) {}
  void comment(std::string_view text) override { header_.emplace_back(text); }
  void empty_line() override {}

  void generate(const std::string&, gen::Statements& statements) override {
    // The body is kept in pieces of about piece_size: one growing text would
    // be copied again each time it outgrew its memory.
    std::vector<std::string> body;
    bool any = false;
    for (std::size_t i = 0; std::optional<stmt::Statement> s = statements.next(); ++i) {
      if (body.empty() || body.back().size() >= piece_size)
        body.emplace_back().reserve(piece_size + piece_size / 8);
      generate_code(settings_.subst, i, *s, body.back());
      any = true;
    }
    std::string out = "<?xml version=\"1.0\"?>\n";
    for (const std::string& text : header_) {
      gen_xml::comment(text, out);
      out += '\n';
    }
    out_.write(out);
    if (!any) {
      out_.write("\n<tamzo/>\n");
    } else {
      out_.write("\n<tamzo>");
      for (const std::string& piece : body) out_.write(piece);
      out_.write("\n</tamzo>\n");
    }
    header_.clear();
  }

 private:
  gen::Printer& out_;
  const gen::Settings& settings_;
  std::vector<std::string> header_;
};

}  // namespace

std::unique_ptr<gen::Backend> start(gen::Printer& out, gen::Settings& settings) {
  return std::make_unique<Backend>(out, settings);
}

}  // namespace gen_xml

#include "gen/gen_xml.h"

#include <variant>

namespace gen_xml {

namespace {

struct Comment {
  std::string text;
};

struct Node {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attrs;
  std::vector<std::variant<Node, Comment>> children;
};

const gen::Translate translate(gen::sql_type_name, gen::sql_type_name);

Node value(const std::string& name, const std::string& type) {
  return Node{"value", {{"name", name}, {"type", type}}, {}};
}

// Appends `text` escaped for an attribute value.
void xml_escape(std::string_view text, std::string& out) {
  std::size_t plain = 0;  // start of the run not yet copied
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::string_view entity;
    switch (text[i]) {
      case '\n': entity = "&#x0A;"; break;
      case '\r': entity = ""; break;
      case '"': entity = "&quot;"; break;
      case '&': entity = "&amp;"; break;
      case '<': entity = "&lt;"; break;
      case '>': entity = "&gt;"; break;
      default: continue;
    }
    out.append(text, plain, i - plain);
    out += entity;
    plain = i + 1;
  }
  out.append(text, plain, text.size() - plain);
}

// Every element starts on a line of its own, nested ones one blank deeper.
void render(const Node& node, const std::string& prefix, std::string& out);

void render(const Comment& c, const std::string&, std::string& out) {
  out += "\n<!-- ";
  out += gen::replace_all(c.text, "--", "&mdash;");
  out += " -->";
}

void render(const Node& node, const std::string& prefix, std::string& out) {
  out += '\n';
  out += prefix;
  out += '<';
  out += node.name;
  for (const auto& [name, val] : node.attrs) {
    out += ' ';
    out += name;
    out += "=\"";
    xml_escape(val, out);
    out += '"';
  }
  if (node.children.empty()) {
    out += "/>";
    return;
  }
  out += '>';
  std::string inner = prefix + " ";
  for (const auto& child : node.children)
    std::visit([&](const auto& c) { render(c, inner, out); }, child);
  out += '\n';
  out += prefix;
  out += "</";
  out += node.name;
  out += '>';
}

Node value_list(const std::string& name, const gen::Values& values) {
  Node list{name, {}, {}};
  for (const gen::Value& v : values) list.children.push_back(value(v.name, v.type));
  return list;
}

// The document is held back until the last statement has arrived, so that
// diagnostics all come before it. Statement elements are rendered as they
// arrive: only their text is kept.
class Backend : public gen::Backend {
 public:
  void comment(std::string_view text) override { header_.push_back(Comment{std::string(text)}); }
  void empty_line() override {}

  void generate(const std::string&, gen::Statements& statements) override {
    std::string body;
    bool any = false;
    for (std::size_t index = 0; std::optional<stmt::Statement> s = statements.next(); ++index) {
      any = true;
      render(generate_code(index, *s), " ", body);
    }
    std::string out = "<?xml version=\"1.0\"?>\n";
    for (const Comment& c : header_) {
      render(c, "", out);
      out += '\n';
    }
    gen::write(out);
    if (any) {
      gen::write("\n<tamzo>");
      gen::write(body);
      gen::write("\n</tamzo>\n");
    } else {
      gen::write("\n<tamzo/>\n");
    }
    header_.clear();
  }

 private:
  static Node generate_code(std::size_t index, const stmt::Statement& s) {
    return Node{"stmt",
                {{"name", gen::choose_name(s.props, s.kind, index)}, {"sql", gen::get_sql(s)}},
                {value_list("in", translate.param_values(s.params)),
                 value_list("out", translate.schema_values(s.schema))}};
  }

  std::vector<Comment> header_;
};

}  // namespace

std::unique_ptr<gen::Backend> start() { return std::make_unique<Backend>(); }

}  // namespace gen_xml

/*
 * Turns a statement's kind and its parameter list into debug text. A kind goes through std::visit
 * to the overload for the alternative it holds, while parameters are rendered one by one and then
 * joined; quoting, options and list layout are left to the render helpers.
 */
#include "stmt/stmt.h"

#include "schema/render.h"

namespace stmt {

namespace {

// std::visit needs an overload for each alternative of Kind, so adding an alternative without one
// here stops the build.
struct KindRenderer {
  std::string operator()(const Select& k) const {
    return std::string("Select ") + (k.single_row ? "true" : "false");
  }
  std::string operator()(const Insert& k) const {
    // Stays empty when there are no columns, which prints None. The schema text is already
    // rendered, so it goes through option, without the quotes that option_text puts around a table
    // name.
    std::optional<std::string> cols;
    if (k.columns) cols = ra::schema::to_string(*k.columns);
    return "Insert (" + render::option(cols) + ", " + render::text(k.table) + ")";
  }
  std::string operator()(const Create& k) const { return "Create " + render::text(k.table); }
  std::string operator()(const CreateIndex& k) const {
    return "CreateIndex " + render::text(k.index);
  }
  std::string operator()(const Update& k) const { return "Update " + render::option_text(k.table); }
  std::string operator()(const Delete& k) const { return "Delete " + render::text(k.table); }
  std::string operator()(const Alter& k) const { return "Alter " + render::text(k.table); }
  std::string operator()(const Drop& k) const { return "Drop " + render::text(k.table); }
  std::string operator()(const Other&) const { return "Other"; }
};

}  // namespace

std::string kind_to_string(const Kind& k) { return std::visit(KindRenderer{}, k); }

std::string params_to_string(const sql::Params& p) {
  std::vector<std::string> items;
  items.reserve(p.size());
  for (const sql::Param& x : p) items.push_back(sql::render(x));
  return render::list(items);
}

}  // namespace stmt

/*
 * Gives the SQL vocabulary its text forms and decides which type two columns share. Enum values
 * index the name tables directly, so each table must keep the order of its enum.
 */
#include "schema/sql.h"

#include "schema/render.h"

namespace sql {

std::string_view to_string(Type t) {
  static constexpr std::string_view names[] = {"Int",  "Text",     "Blob", "Float",
                                               "Bool", "Datetime", "Any"};
  return names[static_cast<int>(t)];
}

std::optional<Type> shared_type(Type a, Type b) {
  if (a == b) return a;
  // Comes before the numeric test, so that Any with Text gives Any rather than nothing.
  if (a == Type::Any || b == Type::Any) return Type::Any;
  auto numeric = [](Type t) { return t == Type::Int || t == Type::Float; };
  // Equal types have returned already, so this pair is one Int and one Float.
  if (numeric(a) && numeric(b)) return Type::Float;
  return std::nullopt;
}

std::string_view to_string(ConflictAlgo a) {
  static constexpr std::string_view names[] = {"Ignore", "Replace", "Abort", "Fail",
                                               "Rollback"};
  return names[static_cast<int>(a)];
}

std::string to_string(const Constraint& c) {
  static constexpr std::string_view names[] = {"PrimaryKey", "NotNull", "Unique",
                                               "Autoincrement", "OnConflict"};
  std::string out(names[static_cast<int>(c.kind)]);
  // Every constraint carries an `algo`, so the kind decides whether it is printed.
  if (c.kind == Constraint::Kind::OnConflict) {
    out += ' ';
    out += to_string(c.algo);
  }
  return out;
}

std::string render(const Param& p) {
  return "((" + render::option_text(p.id.name) + ", (" + std::to_string(p.id.pos.start) + ", " +
         std::to_string(p.id.pos.end) + ")), " + std::string(to_string(p.type)) + ")";
}

}  // namespace sql

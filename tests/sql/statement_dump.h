// Compact one-line dumps of what the front end yields for a statement, so
// that tables of cases can state expectations as text.
#pragma once

#include <string>

#include "driver/tamzo.h"
#include "sql/parser_utils.h"
#include "schema/sql.h"

namespace test_support {

// "id:Int str:Text" (unnamed columns as ":Int").
inline std::string dump_schema(const ra::Schema& s) {
  std::string out;
  for (const ra::Attr& a : s) out += (out.empty() ? "" : " ") + a.name + ":" + std::string(sql::to_string(a.domain));
  return out;
}

// "?:Int@30 @id:Int@40": name, type and start offset of each placeholder.
inline std::string dump_params(const sql::Params& ps) {
  std::string out;
  for (const sql::Param& p : ps)
    out += (out.empty() ? "" : " ") + (p.id.name ? "@" + *p.id.name : "?") + ":" +
           std::string(sql::to_string(p.type)) + "@" + std::to_string(p.id.pos.start);
  return out;
}

// "schema | params | kind" of a statement's record.
inline std::string dump(const stmt::Statement& s) {
  return dump_schema(s.schema) + " | " + dump_params(s.params) + " | " + stmt::kind_to_string(s.kind);
}

// The description of the failure the statement's parse raises, or "".
inline std::string failure(tamzo::Session& session, const std::string& sql) {
  try {
    session.parse_one_exn(sql, {});
  } catch (const parser_utils::Error& e) {
    return e.inner_description();
  }
  return "";
}

}  // namespace test_support

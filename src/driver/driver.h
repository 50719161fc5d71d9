// The statement driver: turns one input into a lazy sequence of statement
// records, reporting and skipping the statements that fail to parse.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "driver/props.h"
#include "driver/stmt.h"
#include "gen/gen.h"

namespace driver {

// The record of one statement text, or nothing when it fails to parse; the
// failure is reported on standard error ("==> text", then "Exception ...").
// Failures other than a parse failure propagate.
std::optional<stmt::Statement> parse_one(const std::string& text, const props::Props& p);

// The record of one statement text; a parse failure (parser_utils::Error)
// propagates. A "noparse" property is not looked at here.
stmt::Statement parse_one_exn(const std::string& text, const props::Props& p);

// The statement sequence of an open input, which must stay open while the
// sequence is used. `input_name` names the input in diagnostics. Nothing is
// read before the first next().
std::unique_ptr<gen::Statements> get_statements(std::FILE* input, std::string input_name);

// Opens the named file and runs `action` on it, closing it afterwards, also
// when `action` fails. When it cannot be opened, logs "cannot open file : NAME"
// and returns false.
bool with_channel(const std::string& name, const std::function<void(std::FILE*)>& action);

}  // namespace driver

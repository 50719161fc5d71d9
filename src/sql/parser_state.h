// The lexer mode: whether tokens reach the grammar as themselves or as
// IGNORED. Process-wide; only grammar actions and the start of a statement
// change it.
#pragma once

namespace parser_state {

enum class Mode { Normal, Ignoring };

Mode mode();
void mode_normal();
void mode_ignore();

}  // namespace parser_state

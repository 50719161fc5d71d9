// The lexer mode: whether tokens reach the grammar as themselves or as
// IGNORED. Only grammar actions and the start of a statement change it.
#pragma once

namespace parser_state {

enum class Mode { Normal, Ignoring };

// Read for every token, so kept where the lexer can read it directly; set
// through the functions below.
inline Mode current = Mode::Normal;

inline Mode mode() { return current; }
void mode_normal();
void mode_ignore();

}  // namespace parser_state

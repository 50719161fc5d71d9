/*
 * Switches the single program-wide lexer mode by plain overwrite, so calls don't nest.
 */
#include "sql/parser_state.h"

namespace parser_state {

void mode_normal() { current = Mode::Normal; }
void mode_ignore() { current = Mode::Ignoring; }

}  // namespace parser_state

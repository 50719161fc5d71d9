// Prints libFuzzer's dictionary of SQL words: every keyword of the lexer,
// and the punctuation and quotes that start the other tokens.
#include <cstdio>
#include <string_view>

#include "sql/sql_lexer.h"

int main() {
  for (std::string_view word : sql_lexer::keyword_words())
    std::printf("\"%.*s\"\n", static_cast<int>(word.size()), word.data());
  for (const char* token : {"(", ")", ",", ";", "?", ":", "@", "$", "'", "\\\"", "`", "[", "]",
                            "--", "/*", "*/", "||", "<>", "!=", "<=", ">=", "==", "X'", "-- [tamzo] "})
    std::printf("\"%s\"\n", token);
}

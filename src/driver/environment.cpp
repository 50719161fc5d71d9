/*
 * Turns the text of SOURCE_DATE_EPOCH into a time, nothing or an error::Failure.
 */
#include "driver/environment.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>

#include "base/chars.h"
#include "base/error.h"

namespace environment {

std::optional<std::time_t> source_date_epoch(const char* value) {
  if (!value || !*value) return std::nullopt;
  const std::string_view text(value);
  long long seconds = 0;
  // from_chars alone would take a minus sign and would read "12x" as 12 without a fault; this test
  // refuses both. Too many digits show up as its range fault instead.
  const bool digits = std::all_of(text.begin(), text.end(), chars::is_digit);
  const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  if (!digits || fault != std::errc() || seconds > latest_epoch)
    throw error::Failure("SOURCE_DATE_EPOCH=" + std::string(text) +
                         " is not a count of seconds from 0 to " + std::to_string(latest_epoch));
  return static_cast<std::time_t>(seconds);
}

}  // namespace environment

// What the command line takes from the environment.
#pragma once

#include <ctime>
#include <optional>

namespace environment {

// The latest time SOURCE_DATE_EPOCH may give: the last second of year 9999,
// the last that a time stamp of four year digits shows.
constexpr std::time_t latest_epoch = 253402300799;

// The header time stamp that SOURCE_DATE_EPOCH set to `value` asks for, by
// the reproducible-builds convention: a decimal count of seconds since
// 1970-01-01T00:00Z. Nothing when it is unset (null) or empty; any value but
// digits up to latest_epoch throws error::Failure naming it, as the
// convention asks of a malformed value.
std::optional<std::time_t> source_date_epoch(const char* value);

}  // namespace environment

/*
 * Holds the global debug level, 0 at start, beside accessors for build-time constants.
 */
#include "driver/config.h"

namespace config {

int debug = 0;

std::string_view version() { return TAMZO_VERSION; }

std::string_view home_url() { return TAMZO_HOME_URL; }

}  // namespace config

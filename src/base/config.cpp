/*
 * Hands out two build macros as string views.
 */
#include "base/config.h"

namespace config {

std::string_view version() { return TAMZO_VERSION; }

std::string_view home_url() { return TAMZO_HOME_URL; }

}  // namespace config

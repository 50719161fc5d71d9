#include "driver/config.h"

#include <algorithm>
#include <thread>

namespace config {

int debug = 0;

std::string_view version() { return TAMZO_VERSION; }

std::string_view home_url() { return TAMZO_HOME_URL; }

unsigned workers() {
  // More would wait on each other rather than help, and a single worker
  // beside the main thread loses more in handing work over than it gains.
  constexpr unsigned most = 8;
  unsigned cores = std::thread::hardware_concurrency();
  return cores < 3 ? 0 : std::min(cores - 1, most);
}

}  // namespace config

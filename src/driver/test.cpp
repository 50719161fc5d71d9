#include "driver/test.h"

namespace test {

void run() {}

}  // namespace test

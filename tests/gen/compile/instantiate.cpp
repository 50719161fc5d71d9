// Instantiates a generated module over the test traits.
// The traits define TAMZO_STR, which the module uses.
#include "traits.h"

#include "generated.h"

template struct tamzo<test_traits>;

int main() {
  test_traits::connection db;
  tamzo<test_traits> module(db);
  (void)module;
}

// Instantiates the generated module over the test traits.
#include "traits.h"
#include GENERATED

template struct tamzo<test_traits>;

int main() {
  test_traits::connection db;
  tamzo<test_traits> module(db);
  (void)module;
}

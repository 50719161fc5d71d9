// Calls every query of the module generated from names.sql under the names
// the C++ back end gives them, so that their member templates (output
// binders, call operators) are compiled too.
// The traits define TAMZO_STR, which the module uses.
#include "traits.h"

#include "generated.h"

template struct tamzo<test_traits>;

int main() {
  using T = test_traits;
  T::connection db;
  tamzo<T> m(db);
  auto row = [](const auto&...) {};
  T::Int n = 1;
  T::Text t = "a";
  m.every_name(t, n, t, t, t, t, t, t, t, t, t, t, n, t, t, t, t, t, t, t, t, t, t, t, t, t, t, row);
  m.one_row(t, t, row);
  m.delete_(n, row);
  m.goto_(n, row);
  m.lock(n, row);
  m.begin(n, row);
  m.Traits_(n, row);
  m.TAMZO_STR_(n, row);
  m.stmt_(n, row);
  m.output_(n, row);
  m.params_(n, row);
  m.tamzo_(n, row);
  m.all(n, row);
  m.db(n, row);
  m.var(n, row);
  m.async(n, row);
  m.String(n, row);
  m.sql(n, row);
  m.row(n, row);
  m.rows(n, row);
  m.callback(n, row);
  m.execute(n, row);
  m.GetType(n, row);
  m.System(n, row);
  m.Convert(n, row);
  m.InvalidOperationException(n, row);
  m.with_parent(row);
  m.with_parent_2(n, row);
  m.marked(n, t, n, n, row);
}

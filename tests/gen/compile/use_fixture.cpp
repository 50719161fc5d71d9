// Calls every statement of the module generated from fixture.sql, so that the
// member templates (output binders, call operators) are compiled too.
// The traits define TAMZO_STR, which the module uses.
#include "traits.h"

#include "generated.h"

template struct tamzo<test_traits>;

int main() {
  using T = test_traits;
  T::connection db;
  tamzo<T> m(db);
  auto row = [](const auto&...) {};
  T::Int id = 1;
  T::Text text = "a";
  T::Float price = 2.5;
  m.create_item();
  m.create_order_line();
  m.insert_item_2(id, text, T::Blob{}, price, true, T::Datetime{});
  m.get_item(id, row);
  m.select_4(T::Datetime{}, row);
  m.select_5(id, T::Any{}, price, price, row);
  m.select_6(row);
  m.select_7([](T::Int, const T::Text&) {});
  m.delete_item_8(id);
  m.update_item_9(price, false, id);
  m.list_order_lines__all_(text, row);
  m.insert_order_line_11(id, text, text);
}

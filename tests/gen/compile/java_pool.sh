#!/usr/bin/env bash
# The largest Java class tamzo writes compiles, and the statement after it
# fails naming the constant-pool limit: a module of queries and updates too
# many for one class file, then the statements before the one that failed.
#
#   java_pool.sh TAMZO
set -euo pipefail

tamzo=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"

# statements N: a table, then N statements, every other one a query.
statements() {
  echo "CREATE TABLE t (id INT, name TEXT, price REAL);"
  awk -v n="$1" 'BEGIN {
    for (i = 1; i <= n; i++)
      if (i % 2) printf "SELECT name, price FROM t WHERE id = @id%d AND %d > 0;\n", i % 7, i
      else printf "UPDATE t SET name = ?, price = ? WHERE id = %d;\n", i
  }'
}

statements 8000 > all.sql
if "$tamzo" -gen java all.sql > /dev/null 2> errors; then
  echo "8000 statements fit in one class" >&2
  exit 1
fi
grep -q "constant-pool entries of a Java class file" errors || { cat errors >&2; exit 1; }
# The failing statement is named after its index, the table's being 0.
failed=$(grep -o 'statement [a-z_]*_[0-9]*' errors | head -1 | grep -o '[0-9]*$')

statements $((failed - 1)) > fits.sql
"$tamzo" -gen java fits.sql > tamzo.java
javac -Xlint:all -Werror -g -parameters -d classes tamzo.java

#!/usr/bin/env bash
# run_xml.sh TAMZO SOURCE_DIR WORK_DIR XMLLINT
# The XML description of the shop statements, validated against the shipped
# RELAX NG schema, once as written and once with named placeholders.
tamzo=$1 src=$2 work=$3 xmllint=$4
source "$src/tests/e2e/common.sh"
need "$xmllint"
fresh "$work"

generate "$work/shop.xml" -gen xml "$src/examples/shop.sql"
generate "$work/shop-named.xml" -gen xml -params named "$src/examples/shop.sql"
"$xmllint" --noout --relaxng "$src/runtime/xml/tamzo.rng" "$work/shop.xml" "$work/shop-named.xml"

# The schema must reject what it does not describe, or validating proves nothing.
sed 's/type="Int"/type="Integer"/' "$work/shop.xml" > "$work/bad.xml"
if "$xmllint" --noout --relaxng "$src/runtime/xml/tamzo.rng" "$work/bad.xml" 2> /dev/null; then
  echo "the schema accepts an unknown type" >&2
  exit 1
fi

#!/usr/bin/env bash
# run_java.sh TAMZO SOURCE_DIR WORK_DIR JAVAC JAVA JDBC_JAR
# The shop class generated for Java, compiled with the test and the example,
# run over the SQLite JDBC driver.
tamzo=$1 src=$2 work=$3 javac=$4 java=$5 jar=$6
source "$src/tests/e2e/common.sh"
need "$javac" "$java" "$jar"
fresh "$work"

generate "$work/Shop.java" -gen java -name Shop "$src/examples/shop.sql"
"$javac" -Xlint:all -Werror -d "$work/classes" "$work/Shop.java" \
  "$src/tests/e2e/java/Checks.java" "$src/tests/e2e/java/ShopTest.java" "$src/examples/java/Main.java"
"$java" -cp "$work/classes:$jar" ShopTest
"$java" -cp "$work/classes:$jar" Main > /dev/null

#!/usr/bin/env python3
"""Writes the program of a golden SQLite sample case: every module of the
case's expected C++ output (CASE_DIR/cxx.out) as a header, and sample.cpp,
which calls each of their statements in order against an in-memory
database. Schema changes and queries run, with default parameter values;
the other statements are prepared and bound only.

    make_driver.py CASE_DIR OUT_DIR
"""
import os
import re
import sys

RUN = {"create", "alter", "drop", "select"}
STRUCT = re.compile(r"^  struct (\w+)$")
CALL = re.compile(r"^    bool operator\(\)\((.*)\)$")
PARAM = re.compile(r"typename Traits::(\w+) const&")
SQL = re.compile(r'TAMZO_STR\("([A-Za-z]+)')


def statements(module):
    """(member, first SQL word, parameter types, takes a row callback) of a module."""
    found, name, word = [], None, ""
    for line in module.splitlines():
        if m := STRUCT.match(line):
            name, word = m.group(1), ""
        elif name and not word and (m := SQL.search(line)):
            word = m.group(1).lower()
        elif name and (m := CALL.match(line)):
            found.append((name, word, PARAM.findall(m.group(1)), "T result" in m.group(1)))
            name = None
    return found


def main(case, out_dir):
    sample = os.path.basename(os.path.normpath(case))
    with open(os.path.join(case, "cxx.out")) as f:
        modules = re.split(r"^(?=// DO NOT EDIT MANUALLY$)", f.read(), flags=re.M)[1:]
    program = ['#include "harness.h"', ""]
    body = ["  tamzo_sqlite::database db(\":memory:\");", "  samples::runner r;"]
    for i, module in enumerate(modules):
        with open(os.path.join(out_dir, f"module{i}.h"), "w") as f:
            f.write(module)
        program += [f"namespace m{i} {{", f'#include "module{i}.h"', "}"]
        body += [f"  m{i}::tamzo<samples::run_traits> run{i}(db);",
                 f"  m{i}::tamzo<samples::prepare_traits> prepare{i}(db);"]
        for member, word, params, rows in statements(module):
            via = "run" if word in RUN else "prepare"
            args = [f"samples::run_traits::{t}{{}}" for t in params]
            if rows:
                args.append("samples::ignore_row")
            body.append(f'  r.check("{sample}", "{member}", [&] {{ {via}{i}.{member}({", ".join(args)}); }});')
    program += ["", "int main() {", *body, "  return r.status();", "}", ""]
    with open(os.path.join(out_dir, "sample.cpp"), "w") as f:
        f.write("\n".join(program))


if __name__ == "__main__":
    main(*sys.argv[1:])

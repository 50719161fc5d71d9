#!/usr/bin/env python3
"""Checks tamzo against SQLite over the golden SQLite sample cases
(tests/golden/cases/sample-sqlite-*): every statement of their inputs that
SQLite prepares, in a database where the schema changes before it have run,
tamzo accepts too; and each result column that is a bare column reference
(SQLite gives it a declared type) has the type tamzo gives that declaration.

    samples_check.py TAMZO PROJECT_DIR
"""
import ctypes
import ctypes.util
import glob
import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ET

lib = ctypes.CDLL(ctypes.util.find_library("sqlite3"))
lib.sqlite3_errmsg.restype = ctypes.c_char_p
lib.sqlite3_column_decltype.restype = ctypes.c_char_p
lib.sqlite3_complete.argtypes = [ctypes.c_char_p]

# tamzo's type words; any other declared type is typed by SQLite's affinity rules.
TYPE_WORDS = {
    "Int": "integer int smallint bigint tinyint mediumint middleint serial identity numeric "
           "decimal dec fixed number int1 int2 int3 int4 int8 year",
    "Bool": "bool boolean",
    "Float": "float real double float4 float8",
    "Blob": "blob varbinary tinyblob mediumblob longblob binary",
    "Text": "text char varchar tinytext mediumtext longtext varchar2 character national",
    "Datetime": "datetime date time timestamp",
}
TYPE_OF_WORD = {word: t for t, words in TYPE_WORDS.items() for word in words.split()}
# Float with a scale above 0: DECIMAL(10,2).
DECIMAL_WORDS = {"numeric", "decimal", "dec", "fixed", "number"}
AFFINITY = [("Int", ["int"]), ("Text", ["char", "clob", "text"]), ("Blob", ["blob"]),
            ("Float", ["real", "floa", "doub"])]
SCHEMA_CHANGES = {"create", "alter", "drop"}


def expected_type(declared):
    words = re.findall(r"\w+", declared.lower())
    if words and words[0] in DECIMAL_WORDS and len(words) > 2 and words[2].isdigit() and int(words[2]) > 0:
        return "Float"
    if words and words[0] in TYPE_OF_WORD:
        return TYPE_OF_WORD[words[0]]
    return next((t for t, parts in AFFINITY if any(p in declared.lower() for p in parts)), "Any")


def split(text):
    """The statements of a file as SQLite's shell cuts them."""
    statements, start = [], 0
    for end in (m.end() for m in re.finditer(";", text)):
        if lib.sqlite3_complete(text[start:end].encode()):
            statements.append(text[start:end])
            start = end
    if text[start:].strip():
        statements.append(text[start:])
    return statements


def first_word(sql):
    """The first word after the leading comments."""
    sql = re.sub(r"^(\s|--[^\n]*|/\*.*?\*/)*", "", sql, flags=re.S)
    return (re.match(r"\w*", sql).group(0)).lower()


def sqlite_statements(db, files):
    """(text, declared types or None per column) of each statement SQLite prepares."""
    accepted = []
    for path in files:
        with open(path, encoding="utf-8") as f:
            for sql in split(f.read()):
                stmt = ctypes.c_void_p()
                rc = lib.sqlite3_prepare_v2(db, sql.encode(), -1, ctypes.byref(stmt), None)
                if rc != 0 or not stmt:
                    continue
                columns = range(lib.sqlite3_column_count(stmt))
                declared = [lib.sqlite3_column_decltype(stmt, i) for i in columns]
                if first_word(sql) in SCHEMA_CHANGES:
                    lib.sqlite3_step(stmt)
                lib.sqlite3_finalize(stmt)
                accepted.append((sql, [d.decode() if d else None for d in declared]))
    return accepted


def tamzo_statements(tamzo, project, inputs):
    """(text, result types) of each statement tamzo accepts, in order."""
    out = subprocess.run([tamzo, "-gen", "xml", *inputs], cwd=project, capture_output=True,
                         text=True).stdout
    found = []
    for document in re.split(r"(?=<\?xml)", out)[1:]:
        for stmt in ET.fromstring(document).iter("stmt"):
            found.append((stmt.get("sql"), [v.get("type") for v in stmt.find("out")]))
    return found


def norm(sql):
    return " ".join(sql.split()).rstrip(";").strip()


def check(tamzo, project, case):
    with open(os.path.join(case, "inputs")) as f:
        inputs = f.read().split()
    db = ctypes.c_void_p()
    lib.sqlite3_open(b":memory:", ctypes.byref(db))
    accepted = sqlite_statements(db, [os.path.join(project, p) for p in inputs])
    lib.sqlite3_close(db)
    theirs = tamzo_statements(tamzo, project, inputs)
    problems = []
    for sql, declared in accepted:
        # tamzo's text of a statement leaves out the comments before it.
        at = next((i for i, (text, _) in enumerate(theirs) if norm(sql).endswith(norm(text))), None)
        if at is None:
            problems.append(f"not accepted: {norm(sql)}")
            continue
        types = theirs[at][1]
        theirs = theirs[at + 1:]
        if first_word(sql) in SCHEMA_CHANGES:
            continue  # SQLite gives some a column of its own
        if len(types) != len(declared):
            problems.append(f"{len(types)} result columns, SQLite has {len(declared)}: {norm(sql)}")
            continue
        for i, (got, decl) in enumerate(zip(types, declared)):
            if decl is not None and got != expected_type(decl):
                problems.append(f"column {i + 1} ({decl}) typed {got}, "
                                f"not {expected_type(decl)}: {norm(sql)}")
    return len(accepted), problems


def main(tamzo, project):
    cases = sorted(glob.glob(os.path.join(project, "tests/golden/cases/sample-sqlite-*")))
    failed = False
    for case in cases:
        count, problems = check(tamzo, project, case)
        print(f"{os.path.basename(case)}: {count} statements prepared by SQLite, "
              f"{len(problems)} problems")
        for problem in problems:
            print(f"  {problem}")
        failed |= bool(problems)
    return 1 if failed or not cases else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))

#!/usr/bin/env python3
"""Differential test: runs two tamzo binaries over the same random SQL inputs
and reports every difference in standard output, standard error or exit
status.

  bench/differential.py --old /work/ref/tamzo-old --new build/tamzo --cases 300 --seed 1

A case is one to three inputs of random statements over a small pool of
table and column names, so that most statements refer to tables made
earlier in the same run; about a quarter of them fail (missing or
ambiguous names, wrong shapes, syntax and lexer errors). Each
case runs once per back end, with and without -debug 1, with the same
arguments for both binaries; some cases add -name, put -params before an
input, read an input from standard input or name several inputs. The time
stamp of the generated headers is masked before comparing.

Cases run in temporary directories. One that differs is kept, with its
inputs and a script of the differing commands, under --keep or where it
ran. The same --seed gives the same cases whatever --jobs.
"""

import argparse
import collections
import difflib
import multiprocessing
import os
import random
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
from functools import partial

GENERATORS = ("cxx", "caml", "java", "csharp", "xml")
TIME_STAMP = re.compile(rb"\d{4}-\d\d-\d\dT\d\d:\d\dZ")
FAULT_SHARE = 0.3

# ---- Names -------------------------------------------------------------------
# All lower case, and none differs from another only in letter case.

COLUMNS = {
    "id": "int", "parent": "int", "qty": "int", "name": "text", "email": "text",
    "note": "text", "score": "float", "price": "float", "created": "datetime",
    "active": "bool", "data": "blob",
}
TYPES = ("int", "text", "float", "bool", "datetime", "blob")
TABLES = ("users", "orders", "items", "logs", "tags", "events", "recent", "totals")
ALIASES = ("a", "b", "c", "s", "u")
RESULT_NAMES = ("total", "label", "n", "x", "id", "name")
INDEXES = ("idx_a", "idx_b", "by_name")
PARAM_NAMES = ("id", "name", "lo", "hi", "pat", "n", "off")
STATEMENT_NAMES = ("get_user", "list_items", "add", "q1", "q2", "find", "count_all")
MODULE_NAMES = ("db", "Shop", "my_queries", "Q")
PARAM_MODES = ("named", "unnamed", "oracle", "none", "Oracle")

# ---- Table definitions -------------------------------------------------------

TYPE_SPELLINGS = {
    "int": ("", "INT", "INTEGER", "BIGINT", "int(11)", "INT UNSIGNED", "INT(10) UNSIGNED",
            "NUMERIC(10,2)", "DECIMAL", "SERIAL", "MEDIUMINT", "number"),
    "text": ("TEXT", "VARCHAR(255)", "CHAR(8)", "CHARACTER VARYING", "NATIONAL CHARACTER(10)",
             "NATIONAL TEXT", "VARCHAR CHARSET utf8", "TEXT CHARACTER SET latin1",
             "VARCHAR ASCII", "TEXT UNICODE", "LONGTEXT", "VARCHAR2(30)", "TEXT COLLATE nocase",
             "CHARACTER VARYING CHARSET BINARY (20)"),
    "float": ("FLOAT", "REAL", "DOUBLE", "DOUBLE PRECISION", "FLOAT(7,2)", "FLOAT8", "INT4"),
    "bool": ("BOOL", "BOOLEAN"),
    "datetime": ("DATETIME", "DATE", "TIME", "TIMESTAMP", "YEAR"),
    "blob": ("BLOB", "BINARY", "BINARY VARYING", "VARBINARY(16)", "LONGBLOB"),
}
COLUMN_EXTRAS = (
    "PRIMARY KEY", "NOT NULL", "NULL", "UNIQUE", "AUTO_INCREMENT", "AUTOINCREMENT",
    "ON CONFLICT REPLACE", "ON CONFLICT IGNORE", "CHECK (qty > 0)", "DEFAULT 0", "DEFAULT 1.5",
    "DEFAULT 'it''s'", "DEFAULT x'00'", "DEFAULT CURRENT_TIMESTAMP", "DEFAULT now()",
    "DEFAULT DATE '2024-01-01'", "COLLATE nocase",
)
TABLE_CONSTRAINTS = (
    "PRIMARY KEY ({cols})", "UNIQUE ({cols})", "UNIQUE KEY uk ({cols})", "KEY k_{col} ({cols})",
    "FULLTEXT KEY ft ({cols})", "KEY (VALUE)", "CHECK ({col} <> 0)",
    "FOREIGN KEY ({col}) REFERENCES {table} ({col})", "FOREIGN KEY fk ({col}) REFERENCES {table}",
)
# Whatever follows the column list is skipped, as long as it lexes.
TABLE_OPTIONS = ("", "", "", "", " ENGINE=InnoDB", " ENGINE=MyISAM DEFAULT CHARSET=utf8",
                 " COMMENT='a table'", " WITHOUT ROWID", " AUTO_INCREMENT=10 COLLATE=utf8_bin",
                 " SELECT ( ,")
TEMPORARY = ("", "", "", "", "", " TEMPORARY", " GLOBAL TEMPORARY", " LOCAL TEMPORARY")

# ---- Expressions -------------------------------------------------------------
# In these templates each field is filled afresh: {v} a value, {c} a
# condition, {col} or {col:TYPE} a column of the sources in scope, {lit} or
# {lit:TYPE} a literal, {param} a placeholder, {q} a query, {q1} a query of
# one column, {table} a known table, {TYPE} a value of that type.

LITERALS = {
    "int": ("0", "1", "42", "007", "18446744073709551616"),
    "float": ("1.5", "0.25", "10.0"),
    "text": ("'abc'", "'it''s'", "''", "'%a_'", "'x\\y'", "'two words'"),
    "bool": ("(1 = 1)",),
    "datetime": ("DATE '2024-01-02'", "TIME '12:30'", "TIMESTAMP '2024-01-02 03:04'",
                 "CURRENT_TIMESTAMP", "now()", "CURRENT_DATE", "LOCALTIME(3)"),
    "blob": ("x'00ff'", "X'CAFE'"),
}
LEAF_VALUES = ((6, "{col}"), (2, "{lit}"), (3, "{param}"))
VALUE_FORMS = LEAF_VALUES + (
    (2, "{v} + {v}"), (1, "{v} * {v}"), (1, "{v} - {v}"), (1, "{v} / {v}"), (1, "{v} % {v}"),
    (1, "{v} & {v}"), (1, "{v} | {v}"), (1, "{v} << {v}"), (2, "{v} || {v}"),
    (1, "- {v}"), (1, "+ {v}"), (1, "~ {v}"), (1, "! {v}"), (1, "({v})"),
    (1, "length({v})"), (1, "random()"), (1, "lower({v})"), (1, "UPPER({v})"),
    (1, "concat({v}, {v})"), (1, "coalesce({v}, {v})"), (1, "coalesce({v}, {v}, {v})"),
    (1, "max({v})"), (1, "MIN({v})"), (2, "count(*)"), (1, "COUNT({v})"), (1, "sum({v})"),
    (1, "avg({v})"), (1, "count()"),
    (1, "CASE WHEN {c} THEN {v} ELSE {v} END"),
    (1, "CASE {v} WHEN {v} THEN {v} WHEN {v} THEN {v} END"),
    (1, "({q1})"),
)
LEAF_CONDS = ((3, "{v} = {v}"), (1, "{v} ISNULL"), (1, "{v} LIKE {v}"), (1, "{col:bool}"))
COND_FORMS = LEAF_CONDS + (
    (6, "{v} = {v}"), (3, "{v} <> {v}"), (1, "{v} != {v}"), (1, "{v} == {v}"), (2, "{v} < {v}"),
    (1, "{v} >= {v}"), (1, "{v} <= {v}"), (1, "{v} > {v}"),
    (4, "{c} AND {c}"), (2, "{c} OR {c}"), (1, "NOT {c}"), (1, "({c})"),
    (2, "{v} BETWEEN {v} AND {v}"), (1, "{v} NOT BETWEEN {v} AND {v}"),
    (2, "{v} LIKE {v}"), (1, "{v} NOT LIKE {v} ESCAPE {v}"), (1, "{v} LIKE {v} ESCAPE '\\'"),
    (1, "{v} GLOB {v}"), (1, "{v} REGEXP {v}"), (1, "{v} NOT MATCH {v}"),
    (2, "{v} IN ({v}, {v})"), (1, "{v} NOT IN ({v})"), (2, "{v} IN ({q1})"),
    (1, "{v} NOT IN ({q1})"), (1, "{v} IN {table}"),
    (2, "EXISTS ({q})"), (1, "NOT EXISTS ({q})"), (1, "{v} ISNULL"), (1, "{v} NOTNULL"),
    (1, "{v} = ANY ({q1})"), (1, "{v} < SOME ({q1})"), (1, "{v} <> ALL ({q1})"),
)
# Values whose type tamzo infers as TYPE, besides a column of that type.
TYPED_FORMS = {
    "int": ((3, "{lit:int}"), (1, "length({text})"), (1, "{v} + {v}"), (1, "count(*)"),
            (1, "max({v})"), (1, "- {int}")),
    "text": ((3, "{lit:text}"), (1, "upper({v})"), (1, "{v} || {v}"), (1, "concat({v}, {v})"),
             (1, "lower({text})")),
    "float": ((3, "{lit:float}"), (1, "coalesce({float}, {lit:float})"), (1, "({float})")),
    "bool": ((2, "({v} = {v})"), (1, "({v} < {v})"), (1, "EXISTS ({q})")),
    "datetime": ((1, "{lit:datetime}"),),
    "blob": ((1, "{lit:blob}"),),
}
FIELD = re.compile(r"\{(\w+)(?::(\w+))?\}")
# A column as Gen.column_text writes it, under unary signs and parentheses,
# which keep its name for the result column.
NAME = r"""[\["`]?{}[\]"`]?"""  # a name as Gen.ident writes it
BARE_COLUMN = re.compile(r"(?:[-+~!] |\()*(?:main\.)?(?:%s\.)?%s\)*"
                         % (NAME.format(r"\w+"), NAME.format(r"([a-z_]\w*)")))

# ---- Queries and data changes ------------------------------------------------

JOINS = (  # keyword, and how its condition is chosen
    (4, ",", "cond"), (5, "JOIN", "cond"), (4, "LEFT JOIN", "cond"), (2, "INNER JOIN", "cond"),
    (1, "LEFT OUTER JOIN", "cond"), (1, "RIGHT JOIN", "cond"), (1, "FULL OUTER JOIN", "cond"),
    (2, "CROSS JOIN", "none"), (3, "NATURAL JOIN", "natural"), (1, "NATURAL LEFT JOIN", "natural"),
    (1, "NATURAL LEFT OUTER JOIN", "natural"), (1, "NATURAL INNER JOIN", "natural"),
)
COMPOUND = ("UNION", "UNION ALL", "EXCEPT", "INTERSECT")
LIMITS = ("LIMIT {lit:int}", "LIMIT 1", "LIMIT {param}", "LIMIT {lit:int} OFFSET {lit:int}",
          "LIMIT {param} OFFSET {param}", "LIMIT {lit:int}, {param}", "LIMIT {param}, {param}")
INSERT_COMMANDS = ("INSERT INTO",) * 4 + ("REPLACE INTO", "INSERT OR REPLACE INTO",
                                          "INSERT OR IGNORE INTO", "INSERT OR ABORT INTO")
UPDATE_COMMANDS = ("UPDATE",) * 4 + ("UPDATE OR IGNORE", "UPDATE OR REPLACE", "UPDATE OR ROLLBACK")
INSERT_FORMS = (
    (3, "{cmd} {table} VALUES"),
    (5, "{cmd} {table} VALUES ({values})"),
    (2, "{cmd} {table} ({columns}) VALUES"),
    (5, "{cmd} {table} ({columns}) VALUES ({values})"),
    (2, "{cmd} {table} {select}"),
    (1, "{cmd} {table} ({select})"),
    (2, "{cmd} {table} ({columns}) {select}"),
    (1, "{cmd} {table} ({columns}) ({select})"),
    (3, "{cmd} {table} SET {assignments}"),
)
NOPARSE_TEXTS = ("PRAGMA foreign_keys = ON", "BEGIN TRANSACTION", "SET NAMES utf8", "VACUUM",
                 "SELECT $ FROM nowhere", "CREATE TRIGGER tr AFTER INSERT ON users")

# ---- Statements that fail ----------------------------------------------------
# Filled once per statement: {t} a known table, {c} one of its columns, {x} a
# column it lacks, {m} a table that is not known, {more} one placeholder more
# than {t} has columns, {cut} and {stray} a good statement with a word
# removed or a stray token put in. A few of them only warn or even succeed.

FAULTS = (
    (3, "SELECT * FROM {m}"), (1, "SELECT a.{c} FROM {t} a JOIN {m} b ON a.{c} = b.{c}"),
    (2, "INSERT INTO {m} VALUES (?)"), (1, "DELETE FROM {m} WHERE id = ?"),
    (1, "UPDATE {m} SET id = 1"), (1, "CREATE TABLE {m} LIKE {m}"), (1, "DROP TABLE {m}"),
    (1, "CREATE INDEX idx_a ON {m} (id)"), (1, "SELECT {c} FROM {t} WHERE {c} IN {m}"),
    (1, "ALTER TABLE {m} ADD COLUMN note TEXT"),
    (3, "SELECT {x} FROM {t}"), (2, "SELECT * FROM {t} WHERE {x} = ?"),
    (2, "INSERT INTO {t} ({x}) VALUES (?)"), (2, "UPDATE {t} SET {x} = 1 WHERE {c} = ?"),
    (1, "SELECT * FROM {t} ORDER BY {x}"), (1, "CREATE INDEX idx_b ON {t} ({x})"),
    (1, "SELECT {t}.{x} FROM {t}"), (1, "SELECT * FROM {t} a JOIN {t} b USING ({x})"),
    (1, "ALTER TABLE {t} DROP COLUMN {x}"), (1, "ALTER TABLE {t} ADD COLUMN {x} INT AFTER nowhere"),
    (3, "SELECT {c} FROM {t} a, {t} b"), (2, "SELECT * FROM {t} a JOIN {t} b ON {c} = ?"),
    (1, "UPDATE {t} a, {t} b SET a.{c} = {c}"),
    (2, "SELECT {c}, {c} FROM {t}"), (1, "SELECT *, {c} FROM {t}"),
    (1, "SELECT {c} AS x, 1 AS x FROM {t}"),
    (2, "CREATE TABLE {t} ({c} INT)"), (1, "CREATE VIEW {t} AS SELECT * FROM {t}"),
    (1, "ALTER TABLE {t} ADD {c} INT"),
    (3, "INSERT INTO {t} VALUES ({more})"), (2, "INSERT INTO {t} ({c}) VALUES (?, ?)"),
    (1, "INSERT INTO {t} ({c}) SELECT {c}, {c} FROM {t}"),
    (1, "SELECT {c} FROM {t} UNION SELECT {c}, {c} FROM {t}"),
    (1, "SELECT {c} FROM {t} EXCEPT SELECT 1, 2 FROM {t}"),
    (1, "SELECT {c} FROM {t} WHERE {c} IN (SELECT {c}, {c} FROM {t})"),
    (1, "SELECT (SELECT {c}, 1 FROM {t}) FROM {t}"),
    (2, "SELECT FROM {t}"), (1, "SELECT {c} FROM"), (1, "SELECT {c} FROM {t} WHERE"),
    (2, "SELECT {c} FROM {t} WHERE {c} = 1 = 2"), (2, "SELECT {c} FROM {t} WHERE {c} IS NULL"),
    (2, "SELECT 1"), (1, "SELECT NULL FROM {t}"), (1, "SELECT count(DISTINCT {c}) FROM {t}"),
    (1, "CREATE TABLE {m} ({c} INT DEFAULT NULL)"), (1, "CREATE TABLE {m} ({c} INT DEFAULT -1)"),
    (1, "CREATE TABLE {m} ({c} VARCHAR(10) CHARACTER SET utf8)"),
    (1, "CREATE TABLE {m} ({c} INT UNSIGNED ZEROFILL)"),
    (1, "DELETE {t}"), (1, "INSERT INTO {t}"), (1, "SELECT {c} FROM {t} LIMIT"),
    (1, "SELECT {c} FROM {t} a b"), (1, "SELECT .5 FROM {t}"),
    (1, "SELECT {c} FROM {t} WHERE {c} < 1 < 2"), (1, "WITH w AS (SELECT 1) SELECT * FROM w"),
    (1, "UPDATE {t} SET {c} = 1 LIMIT 1 OFFSET 2 OFFSET 3"),
    (2, "SELECT $ FROM {t}"), (1, "SELECT {c} FROM {t} WHERE {c} = @1"),
    (1, "SELECT {c} FROM {t} WHERE {c} = 'open"), (1, "SELECT 'two\nlines' FROM {t}"),
    (1, "SELECT {c} FROM {t} /* open"), (1, "SELECT 'a;b' FROM {t}"), (1, "SELECT {c} FROM [{t}"),
    (1, "SELECT {deep} FROM {t}"), (1, "SELECT 1{long} FROM {t}"),
    (8, "{cut}"), (6, "{stray}"),
)
STRAY_TOKENS = ("$", "@1", "'open", '"open', "`open", "[open", "\\", ")", "(", ",", "=",
                "SELECT", "FROM", ":")

# ---- Around the statements ---------------------------------------------------

ANNOTATIONS = (
    (50, ""), (10, "-- @{name}\n"), (4, "// @{name}\n"), (4, "# @{name}\n"),
    (2, "--@{name} the rest is ignored\n"), (8, "-- [tamzo] name={name}\n"),
    (2, "// [tamzo]   name =  {name}  \n"), (3, "-- [tamzo] doc=returns rows\n"),
    (2, "# [tamzo] category={name}\n"), (3, "-- a plain comment\n"),
    (2, "/* a block\n   comment */\n"), (1, "-- [tamzo]name=ignored\n"), (1, "-- @ {name}\n"),
    (1, "-- @{name}\n-- @other\n"),
)
INNER_COMMENTS = ("/* c */", "/**/", "-- note\n", "# note\n", "// note\n", "\n", "\t")
SEPARATORS = ((6, "\n"), (2, "\n\n"), (1, " "), (1, "\n  \t\n"))
# What the splitter stops at or skips after the last statement.
TRAILERS = (
    (60, ""), (8, "\n-- a last line without a line feed"), (8, "SELECT id FROM users"),
    (6, "/* never closed\nSELECT 1 FROM users;\n"), (3, "x;\n"), (3, "(SELECT 1);\n"),
    (2, ";\n"), (3, "\n\n   \n"),
)
QUOTED = r"""'(?:[^']|'')*'|"[^"]*"|`[^`]*`|\[[^\]]*\]"""
KEYWORD = re.compile(rf"({QUOTED})|\b([A-Z][A-Z_]*)\b")
BLANK = re.compile(rf"({QUOTED})| ")


def result_name(text):
    """The name of a result column written as `text` without alias."""
    bare = BARE_COLUMN.fullmatch(text)
    return bare[1] if bare else ""


class Fields(dict):
    """Template fields, each made on first use."""

    def __init__(self, makers):
        super().__init__()
        self.makers = makers

    def __missing__(self, key):
        self[key] = value = self.makers[key]()
        return value


class Scope:
    """The sources of one FROM clause and the columns their join yields."""

    def __init__(self):
        self.sources = []  # (name, [(column, type)]); "" for a subquery without alias
        self.joined = []

    def add(self, name, columns, common=None):
        """Joins a source; `common` are the columns USING or NATURAL merge."""
        self.sources.append((name, columns))
        if common is None:
            self.joined = self.joined + columns
        else:
            self.joined = (common + [c for c in self.joined if c not in common]
                           + [c for c in columns if c not in common])

    def refs(self, ty=None):
        """(qualifier or None, column, type) for each way to name a column of
        type `ty` (any when None) without ambiguity."""
        joined = collections.Counter(name for name, _ in self.joined)
        out = []
        for source, columns in self.sources:
            own = collections.Counter(name for name, _ in columns)
            for name, t in columns:
                if not name or (ty and t != ty):
                    continue
                if source and own[name] == 1:
                    out.append((source, name, t))
                if joined[name] == 1:
                    out.append((None, name, t))
        return out


class Gen:
    """Random statements, and what the table registry should hold after them."""

    def __init__(self, rng):
        self.rng = rng
        self.tables = {}  # name -> [(column, type)]

    # ---- Choices ----

    def chance(self, p):
        return self.rng.random() < p

    def pick(self, items):
        return self.rng.choice(items)

    def weighted(self, table):
        return self.rng.choices([v for _, v in table], [w for w, _ in table])[0]

    def subset(self, items, most=3):
        """One to `most` of `items`, in random order; none when there are none."""
        return self.rng.sample(items, self.rng.randint(1, min(most, len(items)))) if items else []

    def some(self, make):
        """One or two items from `make`, in a list."""
        return ", ".join(make() for _ in range(self.rng.randint(1, 2)))

    def ident(self, name):
        if self.chance(0.85):
            return name
        return self.pick(('"{}"', "`{}`", "[{}]")).format(name)

    def existing(self):
        return self.pick(list(self.tables))

    def free_table(self):
        return self.pick([t for t in TABLES if t not in self.tables] or TABLES)

    def alias(self, used):
        return self.pick([a for a in ALIASES if a not in used])

    def alias_text(self, name):
        return f"{self.pick((' AS ', ' '))}{self.ident(name)}"

    # ---- Expressions ----

    def expand(self, template, scope, depth):
        return FIELD.sub(lambda m: FILL[m[1]](self, scope, depth, m[2]), template)

    def value(self, scope, depth):
        return self.expand(self.weighted(VALUE_FORMS if depth > 0 else LEAF_VALUES), scope, depth)

    def cond(self, scope, depth):
        return self.expand(self.weighted(COND_FORMS if depth > 0 else LEAF_CONDS), scope, depth)

    def typed(self, ty, scope, depth):
        """A value of type `ty` (any when None)."""
        refs = scope.refs(ty)
        if refs and self.chance(0.6):
            return self.column_text(*self.pick(refs)[:2])
        if ty is None:
            return self.value(scope, depth)
        form = self.weighted(TYPED_FORMS[ty]) if depth > 0 else "{lit:%s}" % ty
        return self.expand(form, scope, depth)

    def column(self, scope, ty):
        refs = scope.refs(ty) if scope else []
        return self.column_text(*self.pick(refs)[:2]) if refs else self.literal(ty)

    def column_text(self, qualifier, name):
        if qualifier is None:
            return self.ident(name)
        prefix = "main." if self.chance(0.05) else ""
        return f"{prefix}{self.ident(qualifier)}.{self.ident(name)}"

    def literal(self, ty):
        return self.pick(LITERALS[ty or self.pick(TYPES)])

    def param(self):
        kind = self.pick(("?", "?", "@", ":"))
        return kind if kind == "?" else kind + self.pick(PARAM_NAMES)

    # ---- Queries ----

    def source(self, scope, depth):
        """A source for the FROM clause: its name, columns and text."""
        used = {name for name, _ in scope.sources}
        if depth > 0 and self.chance(0.12):
            text, columns, _ = self.select_core(depth - 1)
            name = self.alias(used) if self.chance(0.8) else ""
            return name, columns, f"({text})" + (self.alias_text(name) if name else "")
        table = self.existing()
        if table not in used and self.chance(0.7):
            return table, self.tables[table], self.ident(table)
        name = self.alias(used)
        return name, self.tables[table], self.ident(table) + self.alias_text(name)

    def join(self, scope, depth):
        keyword, how = self.weighted([(w, (k, h)) for w, k, h in JOINS])
        name, columns, text = self.source(scope, depth)
        common = [c for c in scope.joined if c in columns and c[1]]
        if how == "natural" and common:
            scope.add(name, columns, common)
            return f" {keyword} {text}"
        if how != "cond":
            scope.add(name, columns)
            return f" {'JOIN' if how == 'natural' else keyword} {text}"
        once = collections.Counter(c for c, _ in scope.joined + columns)
        usable = [c for c in common if c[0] and once[c[0]] == 2]
        if usable and self.chance(0.3):
            using = self.subset(usable, 2)
            scope.add(name, columns, using)
            return f" {keyword} {text} USING ({', '.join(self.ident(c) for c, _ in using)})"
        scope.add(name, columns)
        on = f" ON {self.cond(scope, depth - 1)}" if self.chance(0.75) else ""
        return f" {keyword} {text}{on}"

    def from_clause(self, depth):
        scope = Scope()
        name, columns, text = self.source(scope, depth)
        scope.add(name, columns)
        for _ in range(self.weighted(((6, 0), (3, 1), (1, 2)))):
            text += self.join(scope, depth)
        return scope, text

    def result_columns(self, scope, depth, want):
        """The result column list and its columns: one of each type in `want`,
        or a random list when `want` is None."""
        if want is None:
            items = [self.weighted(RESULT_FORMS)(self, scope, depth)
                     for _ in range(self.weighted(((5, 1), (3, 2), (2, 3))))]
        else:
            items = [self.typed_item(ty, scope, depth) for ty in want]
        return ", ".join(text for text, _ in items), [c for _, cols in items for c in cols]

    def typed_item(self, ty, scope, depth):
        text = self.typed(ty, scope, depth)
        name = result_name(text)
        if self.chance(0.8 if not name else 0.3):
            name = self.pick(RESULT_NAMES)
            text += self.alias_text(name)
        return text, [(name, ty)]

    def star(self, scope, depth):
        return "*", scope.joined

    def source_star(self, scope, depth):
        named = [(name, columns) for name, columns in scope.sources if name]
        if not named:
            return self.star(scope, depth)
        name, columns = self.pick(named)
        return f"{self.ident(name)}.*", columns

    def column_item(self, scope, depth):
        refs = scope.refs()
        if not refs:
            return self.expression_item(scope, depth)
        qualifier, name, ty = self.pick(refs)
        return self.column_text(qualifier, name), [(name, ty)]

    def expression_item(self, scope, depth):
        text = self.value(scope, depth)
        name = result_name(text)
        if self.chance(0.5):
            name = self.pick(RESULT_NAMES)
            text += self.alias_text(name)
        return text, [(name, None)]

    def select_core(self, depth, want=None):
        """A SELECT without compound parts, ORDER BY or LIMIT: its text,
        result columns and scope."""
        scope, sources = self.from_clause(depth)
        items, schema = self.result_columns(scope, depth, want)
        text = f"SELECT{self.pick(('', '', '', ' DISTINCT', ' ALL'))} {items} FROM {sources}"
        if self.chance(0.5):
            text += f" WHERE {self.cond(scope, depth)}"
        if self.chance(0.15):
            text += " GROUP BY " + self.some(lambda: self.value(scope, 0))
            if self.chance(0.4):
                text += f" HAVING {self.cond(scope, depth - 1)}"
        elif self.chance(0.03):
            text += f" HAVING {self.cond(scope, depth - 1)}"
        return text, schema, scope

    def select(self, depth, want=None):
        """A whole SELECT and its result columns."""
        text, schema, scope = self.select_core(depth, want)
        types = [t for _, t in schema]
        if all(types) and self.chance(0.12):
            for _ in range(self.rng.randint(1, 2)):
                text += f" {self.pick(COMPOUND)} {self.select_core(depth - 1, types)[0]}"
        if self.chance(0.3):
            text += " ORDER BY " + self.some(lambda: self.order_item(scope, schema))
        if self.chance(0.25):
            text += " " + self.expand(self.pick(LIMITS), None, 0)
        return text, schema

    def order_item(self, scope, schema):
        named = [name for name, _ in schema if name]
        item = self.pick([self.column(scope, None), "1", self.param()] + named[:1])
        return item + self.pick(("", "", " ASC", " DESC"))

    # ---- Statements ----

    def create_table(self):
        name = self.free_table()
        if name in self.tables:
            columns = [c for c in self.tables[name] if c[0]] or [("id", "int")]
            prefix = "CREATE TABLE IF NOT EXISTS"
        else:
            names = self.rng.sample(list(COLUMNS), self.rng.randint(1, 5))
            columns = [(c, COLUMNS[c] if self.chance(0.9) else self.pick(TYPES)) for c in names]
            if_not = " IF NOT EXISTS" if self.chance(0.1) else ""
            prefix = f"CREATE{self.pick(TEMPORARY)} TABLE{if_not}"
        definitions = [self.column_def(c, t) for c, t in columns]
        for _ in range(self.weighted(((6, 0), (2, 1), (1, 2)))):
            at = self.rng.randint(0, len(definitions))
            definitions.insert(at, self.table_constraint(columns))
        self.tables.setdefault(name, columns)
        return f"{prefix} {self.ident(name)} ({', '.join(definitions)}){self.pick(TABLE_OPTIONS)}"

    def column_def(self, name, ty):
        extras = [self.pick(COLUMN_EXTRAS) for _ in range(self.weighted(((5, 0), (3, 1), (1, 2))))]
        parts = [self.ident(name), self.pick(TYPE_SPELLINGS[ty]), *extras]
        return " ".join(part for part in parts if part)

    def table_constraint(self, columns):
        names = [c for c, _ in columns]
        text = self.pick(TABLE_CONSTRAINTS).format(
            cols=", ".join(self.subset(names, 2)), col=self.pick(names), table=self.pick(TABLES))
        return f"CONSTRAINT c_{self.pick(names)} {text}" if self.chance(0.3) else text

    def create_like(self):
        if not self.tables:
            return None
        name, other = self.free_table(), self.existing()
        if name in self.tables:
            return None
        self.tables[name] = list(self.tables[other])
        like = self.ident(other) if self.chance(0.7) else f"({self.ident(other)})"
        return f"CREATE TABLE {self.ident(name)} LIKE {like}"

    def create_as(self):
        name = self.free_table()
        if not self.tables or name in self.tables:
            return None
        text, schema = self.select(1, [self.pick(TYPES) for _ in range(self.rng.randint(1, 3))])
        self.tables[name] = schema
        return f"CREATE {self.pick(('TABLE', 'VIEW'))} {self.ident(name)} AS {text}"

    def create_index(self):
        if not self.tables:
            return None
        table = self.existing()
        names = [c for c, _ in self.tables[table] if c]
        if not names:
            return None
        items = ", ".join(self.ident(c) + self.pick(("", "", " ASC", " DESC", " COLLATE nocase"))
                          for c in self.subset(names, 2))
        unique = self.pick(("", "", " UNIQUE"))
        if_not = self.pick(("", "", " IF NOT EXISTS"))
        index = self.pick(("", "", "main.")) + self.pick(INDEXES)
        return f"CREATE{unique} INDEX{if_not} {index} ON {self.ident(table)} ({items})"

    def drop_table(self):
        if self.chance(0.4):
            name = self.pick(TABLES)
            self.tables.pop(name, None)
            return f"DROP TABLE IF EXISTS {self.ident(name)}"
        if not self.tables:
            return None
        name = self.existing()
        del self.tables[name]
        return f"DROP TABLE {self.ident(name)}"

    def alter_table(self):
        if not self.tables:
            return None
        table = self.existing()
        columns = list(self.tables[table])
        actions = []
        for _ in range(self.weighted(((5, 1), (2, 2), (1, 3)))):
            action = None
            while action is None:
                action = self.weighted(ALTER_ACTIONS)(self, columns)
            actions.append(action)
        self.tables[table] = columns
        prefix = "main." if self.chance(0.1) else ""
        return f"ALTER TABLE {prefix}{self.ident(table)} {', '.join(actions)}"

    def add_column(self, columns):
        free = [c for c in COLUMNS if c not in dict(columns)]
        if not free:
            return None
        name = self.pick(free)
        column = (name, COLUMNS[name])
        definition = self.column_def(*column)
        if self.chance(0.2):
            definition = f"({definition})"
        add = f"ADD {self.pick(('', 'COLUMN '))}{definition}"
        names = [c for c, _ in columns]
        where = self.weighted(((3, "last"), (1, "first"), (2, "after")))
        if where == "first":
            columns.insert(0, column)
            return f"{add} FIRST"
        if where == "after" and any(names):
            anchor = self.pick([c for c in names if c])
            columns.insert(names.index(anchor) + 1, column)
            return f"{add} AFTER {self.ident(anchor)}"
        columns.append(column)
        return add

    def add_index(self, columns):
        names = [c for c, _ in columns if c] or ["id"]
        name = self.pick(("",) + INDEXES)
        return f"ADD {self.pick(('INDEX', 'FULLTEXT'))} {name} ({', '.join(self.subset(names, 2))})"

    def drop_index(self, columns):
        return f"DROP INDEX {self.pick(INDEXES)}"

    def drop_column(self, columns):
        named = [c for c, _ in columns if c]
        if len(columns) < 2 or not named:
            return None
        name = self.pick(named)
        columns.remove(next(c for c in columns if c[0] == name))
        behaviour = self.pick(("", "", " CASCADE", " RESTRICT"))
        return f"DROP {self.pick(('', 'COLUMN '))}{self.ident(name)}{behaviour}"

    def insert(self):
        if not self.tables:
            return None
        table = self.existing()
        scope = Scope()
        scope.add(table, self.tables[table])
        form = self.weighted(INSERT_FORMS)
        target = self.tables[table]
        if "{columns}" in form or "{assignments}" in form:
            target = self.subset([c for c in target if c[0]], 4)
        if not target:
            return None
        return form.format_map(Fields({
            "cmd": lambda: self.pick(INSERT_COMMANDS),
            "table": lambda: self.ident(table),
            "columns": lambda: ", ".join(self.ident(c) for c, _ in target),
            "values": lambda: ", ".join(self.insert_value(scope, t) for _, t in target),
            "select": lambda: self.select(1, [t for _, t in target])[0],
            "assignments": lambda: ", ".join(f"{self.ident(c)} = {self.insert_value(scope, t)}"
                                             for c, t in target),
        }))

    def insert_value(self, scope, ty):
        return self.weighted(((5, self.param), (2, lambda: self.literal(ty)),
                              (2, lambda: self.value(scope, 1))))()

    def assignments(self, scope):
        targets = {}
        for qualifier, name, _ in self.subset(scope.refs(), 3):
            targets.setdefault(name, self.column_text(qualifier, name))
        return ", ".join(f"{t} = {self.insert_value(scope, None)}" for t in targets.values())

    def update_single(self):
        if not self.tables:
            return None
        table = self.existing()
        scope = Scope()
        scope.add(table, self.tables[table])
        if not scope.refs():
            return None
        text = f"{self.pick(UPDATE_COMMANDS)} {self.ident(table)} SET {self.assignments(scope)}"
        if self.chance(0.6):
            text += f" WHERE {self.cond(scope, 1)}"
        if self.chance(0.15):
            text += f" ORDER BY {self.order_item(scope, [])}"
        if self.chance(0.15):
            text += " " + self.expand(self.pick(LIMITS), None, 0)
        return text

    def update_sources(self):
        if not self.tables:
            return None
        scope = Scope()
        texts = []
        for _ in range(self.rng.randint(1, 2)):
            name, columns, text = self.source(scope, 1)
            scope.add(name, columns)
            texts.append(text)
        if not scope.refs():
            return None
        text = f"{self.pick(UPDATE_COMMANDS)} {', '.join(texts)} SET {self.assignments(scope)}"
        if self.chance(0.6):
            text += f" WHERE {self.cond(scope, 1)}"
        return text

    def delete(self):
        if not self.tables:
            return None
        table = self.existing()
        scope = Scope()
        scope.add(table, self.tables[table])
        where = f" WHERE {self.cond(scope, 1)}" if self.chance(0.7) else ""
        return f"DELETE FROM {self.ident(table)}{where}"

    def select_statement(self):
        return self.select(2)[0] if self.tables else None

    def noparse(self):
        return self.pick(NOPARSE_TEXTS)

    def query(self):
        """A statement that leaves the registry alone."""
        text = None
        while text is None:
            text = self.weighted(QUERIES)(self)
        return text

    def fault(self):
        table = self.existing()
        names = [c for c, _ in self.tables[table] if c] or ["id"]
        fields = Fields({
            "t": lambda: self.ident(table),
            "c": lambda: self.ident(self.pick(names)),
            "x": lambda: self.pick([c for c in COLUMNS if c not in names] + ["nocol"]),
            "m": lambda: self.pick([t for t in TABLES if t not in self.tables] + ["nosuch"]),
            "more": lambda: ", ".join(["?"] * (len(self.tables[table]) + 1)),
            "deep": lambda: "(" * 1001 + "1" + ")" * 1001,
            "long": lambda: " + 1" * 1001,
            "cut": lambda: self.cut_word(self.query()),
            "stray": lambda: self.put_stray(self.query()),
        })
        return self.weighted(FAULTS).format_map(fields)

    # Neither touches the first word: a statement must start with a letter.
    def cut_word(self, text):
        words = text.split(" ")
        if len(words) > 1:
            del words[self.rng.randrange(1, len(words))]
        return " ".join(words)

    def put_stray(self, text):
        words = text.split(" ")
        words.insert(self.rng.randint(1, len(words)), self.pick(STRAY_TOKENS))
        return " ".join(words)

    # ---- Inputs ----

    def statement(self):
        """One statement: its annotation lines and its text."""
        annotation = self.weighted(ANNOTATIONS).format(name=self.pick(STATEMENT_NAMES))
        if self.tables and self.chance(FAULT_SHARE):
            return annotation, self.styled(self.fault())
        text = None
        while text is None:
            _, make, forced = self.rng.choices(STATEMENTS, [w for w, *_ in STATEMENTS])[0]
            text = make(self)
        return annotation + forced, self.styled(text)

    def styled(self, text):
        """`text` with its upper-case words in another case sometimes, and
        sometimes a comment or a line break between two words."""
        recase = self.weighted(((6, str), (2, str.lower), (2, self.mixed_case)))
        text = KEYWORD.sub(lambda m: m[1] or recase(m[2]), text)
        blanks = [m.start() for m in BLANK.finditer(text) if not m[1]]
        if blanks and self.chance(0.1):
            i = self.pick(blanks)
            text = f"{text[:i]} {self.pick(INNER_COMMENTS)} {text[i + 1:]}"
        return text

    def mixed_case(self, word):
        return self.pick((str.lower, str.upper, str.capitalize))(word)

    def input_text(self):
        """One input file: its text and how many statements it holds."""
        count = self.rng.randint(1, 20)
        parts = ["\ufeff" if self.chance(0.03) else ""]
        for _ in range(count):
            annotation, text = self.statement()
            end = self.pick((";", ";", " ;")) + self.weighted(SEPARATORS)
            parts.append(annotation + text + end)
        parts.append(self.weighted(TRAILERS))
        text = "".join(parts)
        return (text.replace("\n", "\r\n") if self.chance(0.08) else text), count


RESULT_FORMS = ((2, Gen.star), (1, Gen.source_star), (8, Gen.column_item), (5, Gen.expression_item))
QUERIES = ((4, Gen.select_statement), (2, Gen.insert), (1, Gen.update_single), (1, Gen.delete))
ALTER_ACTIONS = ((4, Gen.add_column), (1, Gen.add_index), (1, Gen.drop_index), (2, Gen.drop_column))
STATEMENTS = (  # weight, generator, annotation it needs
    (8, Gen.create_table, ""), (1, Gen.create_like, ""), (2, Gen.create_as, ""),
    (2, Gen.create_index, ""), (1, Gen.drop_table, ""), (3, Gen.alter_table, ""),
    (9, Gen.insert, ""), (4, Gen.update_single, ""), (2, Gen.update_sources, ""),
    (3, Gen.delete, ""), (24, Gen.select_statement, ""),
    (2, Gen.noparse, "-- [tamzo] noparse=1\n"),
)


def fill_typed(ty, g, scope, depth, arg):
    return g.typed(ty, scope, depth - 1)


FILL = {
    "v": lambda g, scope, depth, arg: g.value(scope, depth - 1),
    "c": lambda g, scope, depth, arg: g.cond(scope, depth - 1),
    "col": lambda g, scope, depth, arg: g.column(scope, arg),
    "lit": lambda g, scope, depth, arg: g.literal(arg),
    "param": lambda g, scope, depth, arg: g.param(),
    "q": lambda g, scope, depth, arg: g.select(depth - 1)[0],
    "q1": lambda g, scope, depth, arg: g.select(depth - 1, [None])[0],
    "table": lambda g, scope, depth, arg: g.ident(g.existing()),
    **{ty: partial(fill_typed, ty) for ty in TYPES},
}

# ---- Cases -------------------------------------------------------------------

Case = collections.namedtuple("Case", "files stdin inputs statements")


def make_case(seed, index):
    """Case `index`: its input files, standard input, the arguments after
    -gen (options and inputs) and how many statements the inputs hold."""
    gen = Gen(random.Random(f"{seed}/{index}"))
    files, stdin, groups, counts = {}, None, [], {}
    for i in range(gen.weighted(((6, 1), (3, 2), (1, 3)))):
        text, count = gen.input_text()
        group = ["-params", gen.pick(PARAM_MODES)] if gen.chance(0.3) else []
        name = "-" if stdin is None and gen.chance(0.2) else f"input{i}.sql"
        if name == "-":
            stdin = text
        else:
            files[name] = text
        groups.append(group + [name])
        counts[name] = count
    if files and gen.chance(0.05):
        groups.append([gen.pick(list(files))])
    if gen.chance(0.03):
        groups.append(["absent.sql"])
    if gen.chance(0.25):
        gen.pick(groups)[:0] = ["-name", gen.pick(MODULE_NAMES)]
    inputs = [arg for group in groups for arg in group]
    return Case(files, stdin, inputs, sum(counts.get(arg, 0) for arg in inputs))


def runs(case):
    """The argument lists of every run of a case."""
    return [(["-debug", "1"] if debug else []) + ["-gen", g] + case.inputs
            for g in GENERATORS for debug in (False, True)]


def run(binary, args, workdir, stdin, timeout):
    """stdout, stderr (time stamps masked) and exit status; None on a timeout."""
    env = dict(os.environ, SOURCE_DATE_EPOCH="0")
    with open(stdin, "rb") as f:
        try:
            done = subprocess.run([binary, *args], cwd=workdir, stdin=f, capture_output=True,
                                  env=env, timeout=timeout)
        except subprocess.TimeoutExpired:
            return None
    mask = partial(TIME_STAMP.sub, b"<time>")
    return mask(done.stdout), mask(done.stderr), done.returncode


def describe(old, new, timeout):
    """What differs between two results, as lines."""
    if old is None or new is None:
        who = " and ".join(w for w, r in (("old", old), ("new", new)) if r is None)
        return [f"    {who} timed out after {timeout} s"]
    lines = []
    for stream, a, b in (("stdout", old[0], new[0]), ("stderr", old[1], new[1])):
        if a != b:
            diff = difflib.unified_diff(a.decode(errors="replace").splitlines(),
                                        b.decode(errors="replace").splitlines(),
                                        f"old {stream}", f"new {stream}", lineterm="", n=2)
            lines += ["    " + line for line in list(diff)[:24]]
    if old[2] != new[2]:
        lines.append(f"    exit status: old {old[2]}, new {new[2]}")
    return lines


def write_inputs(case, workdir):
    """Writes the input files of a case; returns what its runs read as standard input."""
    for name, text in case.files.items():
        with open(os.path.join(workdir, name), "w", encoding="utf-8", newline="") as f:
            f.write(text)
    if case.stdin is None:
        return os.devnull
    with open(os.path.join(workdir, "stdin.sql"), "w", encoding="utf-8", newline="") as f:
        f.write(case.stdin)
    return os.path.join(workdir, "stdin.sql")


def keep(options, index, workdir, commands):
    """Saves a case that differs, with a script of its differing commands;
    returns where it is."""
    with open(os.path.join(workdir, "commands.sh"), "w") as f:
        f.write(f"#!/bin/sh\n# The runs that differ between\n#   old: {options.old}\n"
                f"#   new: {options.new}\n# Run with TAMZO set to either.\n"
                "cd \"$(dirname \"$0\")\"\n")
        f.writelines(f"\"$TAMZO\" {c}\n" for c in commands)
    if not options.keep:
        return workdir
    kept = os.path.join(options.keep, f"case-{options.seed}-{index}")
    shutil.copytree(workdir, kept, dirs_exist_ok=True)
    shutil.rmtree(workdir)
    return kept


def run_case(options, index):
    """Runs one case with both binaries; returns how many statements it has,
    how many of them fail, and the report of its differences."""
    case = make_case(options.seed, index)
    workdir = tempfile.mkdtemp(prefix=f"differential-{options.seed}-{index}-")
    stdin = write_inputs(case, workdir)
    redirect = " < stdin.sql" if case.stdin is not None else ""
    report, commands, failures = [], [], None
    for args in runs(case):
        old = run(options.old, args, workdir, stdin, options.timeout)
        new = run(options.new, args, workdir, stdin, options.timeout)
        if failures is None and old is not None:
            failures = sum(line.startswith(b"==> ") for line in old[1].splitlines())
        if old != new or old is None:
            commands.append(shlex.join(args) + redirect)
            if len(commands) <= 3:
                report.append(f"  args: {commands[-1]}")
                report += describe(old, new, options.timeout)
    if not commands:
        shutil.rmtree(workdir)
        return case.statements, failures or 0, []
    header = [f"case {index} (seed {options.seed}): "
              f"{len(commands)} of {len(runs(case))} runs differ",
              f"  kept in {keep(options, index, workdir, commands)}"]
    return case.statements, failures or 0, header + report


def results(options):
    work = partial(run_case, options)
    if options.jobs == 1:
        yield from map(work, range(options.cases))
        return
    with multiprocessing.Pool(options.jobs) as pool:
        yield from pool.imap(work, range(options.cases))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--old", required=True, help="the reference tamzo binary")
    parser.add_argument("--new", required=True, help="the tamzo binary under test")
    parser.add_argument("--cases", type=int, default=300, help="how many cases to run")
    parser.add_argument("--seed", type=int, default=1, help="seed of the random cases")
    parser.add_argument("--jobs", type=int, default=1, help="cases run in parallel")
    parser.add_argument("--timeout", type=float, default=10, help="seconds allowed per run")
    parser.add_argument("--keep", help="where to keep the cases that differ "
                                       "(default: the temporary directory they ran in)")
    options = parser.parse_args()
    options.old, options.new = (os.path.abspath(shutil.which(b) or b)
                                for b in (options.old, options.new))
    if options.keep:
        options.keep = os.path.abspath(options.keep)
        os.makedirs(options.keep, exist_ok=True)

    differences = statements = failures = 0
    for count, failed, report in results(options):
        statements += count
        failures += failed
        if report:
            differences += 1
            print("\n".join(report), flush=True)
    succeeded = statements - failures
    print(f"differential: {options.cases} cases, {differences} differences; "
          f"{succeeded} of {statements} statements parsed "
          f"({100 * succeeded / max(statements, 1):.1f}%)")
    sys.exit(1 if differences else 0)


if __name__ == "__main__":
    main()

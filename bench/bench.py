#!/usr/bin/env python3
"""Front-end benchmark: times `tamzo -gen xml` and `sqlite3 :memory:` on the
same generated corpus and prints statements per second, MB per second and
the ratio between the two.

A group is one CREATE TABLE and eight statements against that table and
the previous group's: a select by key, an aggregate, a join with ORDER BY
and LIMIT, an IN subquery, a LIKE query with LIMIT and OFFSET, an INSERT,
an UPDATE and a DELETE; about one statement in four carries a name
annotation. SQLite gets every statement but the CREATE TABLEs prefixed
with EXPLAIN QUERY PLAN, so it parses, resolves and compiles them without
running them (the tables themselves must exist for name resolution).

Everything is written to a temporary directory (or the one given with
--dir), never into the repository.

  bench/bench.py --tamzo build-rel/tamzo --groups 50000
  bench/bench.py --tamzo build-rel/tamzo --groups 10000 --linearity
  bench/bench.py --tamzo build-rel/tamzo --groups 1000 --tables 10

With --backends it times every back end on the corpus instead and reports
each one's peak memory:

  bench/bench.py --tamzo build-rel/tamzo --groups 50000 --backends
  bench/bench.py --tamzo build-rel/tamzo --groups 44445 --tables 100 --backends

With --instructions it counts the instructions each back end executes per
statement instead, under valgrind's callgrind (slow: use a small corpus):

  bench/bench.py --tamzo build-rel/tamzo --groups 2000 --instructions
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

STATEMENTS_PER_GROUP = 9


def group(i, table, previous, create):
    """The statements of group i, as (text, annotation or None) pairs."""
    t, p = table, previous
    return [
        (f"{create} {t} (id INTEGER PRIMARY KEY, name TEXT NOT NULL, email VARCHAR(255), "
         f"score INT, created DATETIME, parent INT)", None),
        (f"SELECT id, name, email, score FROM {t} WHERE id = @id", f"get_{i}"),
        (f"SELECT count(*), max(score) FROM {t} WHERE created > ? AND parent = ?", None),
        (f"SELECT a.name, b.name AS parent_name, a.score FROM {t} AS a JOIN {p} AS b "
         f"ON a.parent = b.id WHERE a.score > @min ORDER BY a.name, a.score LIMIT 10", None),
        (f"SELECT name, email FROM {t} WHERE parent IN (SELECT id FROM {p} WHERE score >= ?)",
         f"children_{i}"),
        (f"SELECT id, name FROM {t} WHERE name LIKE @pattern ORDER BY id LIMIT ? OFFSET ?", None),
        (f"INSERT INTO {t} (name, email, score, created, parent) "
         f"VALUES (@name, @email, @score, @created, @parent)", None),
        (f"UPDATE {t} SET score = score + @delta, email = ? WHERE id = @id", f"bump_{i}"),
        (f"DELETE FROM {t} WHERE created < ? AND score = 0", None),
    ]


def corpus(groups, tables):
    """The corpus for tamzo and the same statements for sqlite3."""
    ours, theirs = [], []
    for i in range(groups):
        if tables:
            table, previous = f"t{i % tables}", f"t{(i - 1) % tables}" if i > 0 else "t0"
            create = "CREATE TABLE IF NOT EXISTS"
        else:
            table, previous = f"t{i}", f"t{i - 1}" if i > 0 else f"t{i}"
            create = "CREATE TABLE"
        for text, name in group(i, table, previous, create):
            if name:
                ours.append(f"-- @{name}\n")
            ours.append(text + ";\n")
            theirs.append(("" if text.startswith("CREATE") else "EXPLAIN QUERY PLAN ") + text + ";\n")
    return "".join(ours), "".join(theirs)


def run_time(command, stdin_path):
    """Wall-clock seconds of one run, which must succeed without diagnostics."""
    with open(stdin_path, "rb") as stdin:
        start = time.perf_counter()
        done = subprocess.run(command, stdin=stdin, stdout=subprocess.DEVNULL,
                              stderr=subprocess.PIPE)
        elapsed = time.perf_counter() - start
    if done.returncode != 0 or done.stderr:
        sys.exit(f"{' '.join(command)} failed:\n{done.stderr.decode(errors='replace')[:2000]}")
    return elapsed


def best_times(runs, *measured):
    """The best time of each (command, stdin path) over `runs` rounds, the
    commands taking turns within a round: a slower minute of a shared
    machine then slows them alike, which keeps their ratio steady."""
    best = [None] * len(measured)
    for _ in range(runs):
        for i, (command, stdin_path) in enumerate(measured):
            elapsed = run_time(command, stdin_path)
            best[i] = elapsed if best[i] is None else min(best[i], elapsed)
    return best


def measure(args, workdir, groups):
    ours, theirs = corpus(groups, args.tables)
    sql = os.path.join(workdir, f"corpus-{groups}.sql")
    lite = os.path.join(workdir, f"corpus-{groups}.sqlite.sql")
    with open(sql, "w") as f:
        f.write(ours)
    with open(lite, "w") as f:
        f.write(theirs)
    statements = groups * STATEMENTS_PER_GROUP
    megabytes = len(ours.encode()) / 1e6
    tamzo_run = ([args.tamzo, "-gen", "xml", "-"], sql)
    if args.no_sqlite:
        [tamzo] = best_times(args.runs, tamzo_run)
    else:
        tamzo, sqlite = best_times(args.runs, tamzo_run, ([args.sqlite, ":memory:"], lite))
    print(f"groups: {groups}  statements: {statements}  corpus: {megabytes:.1f} MB")
    print(f"tamzo -gen xml: {tamzo:.3f} s  {statements / tamzo:,.0f} statements/s  "
          f"{megabytes / tamzo:.1f} MB/s")
    if not args.no_sqlite:
        print(f"sqlite3 EXPLAIN QUERY PLAN: {sqlite:.3f} s  {statements / sqlite:,.0f} statements/s  "
              f"ratio sqlite3/tamzo: {sqlite / tamzo:.1f}")
    return tamzo


# ---- Every back end ----------------------------------------------------------
# Every back end writes each statement as it arrives (above debug level 0, C++,
# C# and XML read all statements first), so peak memory must not grow with
# the corpus beyond the table registry and the statement names C++ and C#
# keep for their module's end.

BACKENDS = ["cxx", "java", "csharp", "caml", "xml"]


GNU_TIME = "/usr/bin/time"


def run_measured(command, stdin_path):
    """Elapsed seconds and peak resident memory in MiB of one run. The memory
    comes from GNU time: a child of this Python process would count the
    memory it had before exec."""
    with open(stdin_path, "rb") as stdin:
        start = time.perf_counter()
        done = subprocess.run([GNU_TIME, "-f", "%M"] + command, stdin=stdin,
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        elapsed = time.perf_counter() - start
    *diagnostics, peak = done.stderr.decode(errors="replace").rstrip("\n").split("\n")
    # With --tables, CREATE TABLE IF NOT EXISTS repeats its default name,
    # which the code back ends rename with a warning.
    diagnostics = [line for line in diagnostics if ": warning: statement name " not in line]
    if done.returncode != 0 or diagnostics:
        sys.exit(f"{' '.join(command)} failed:\n{chr(10).join(diagnostics)[:2000]}")
    return elapsed, int(peak) / 1024


def write_corpus(args, workdir):
    """tamzo's corpus for --groups and --tables in `workdir`: its path, its
    statement count and its size in bytes."""
    ours, _ = corpus(args.groups, args.tables)
    sql = os.path.join(workdir, f"corpus-{args.groups}.sql")
    with open(sql, "w") as f:
        f.write(ours)
    return sql, args.groups * STATEMENTS_PER_GROUP, len(ours.encode())


# A Java class holds at most 65,534 constants, about 5,000 of the corpus's
# statements: for Java the corpus is cut into inputs of this many groups, each
# its own module, read in one run as the others read the whole.
JAVA_GROUPS = 500


def java_inputs(sql, workdir):
    """The corpus at `sql` cut into inputs of JAVA_GROUPS groups: their paths."""
    with open(sql) as f:
        text = f.read()
    groups = text.replace("\nCREATE TABLE", "\n\0CREATE TABLE").split("\0")
    paths = []
    for start in range(0, len(groups), JAVA_GROUPS):
        path = os.path.join(workdir, f"java-{start // JAVA_GROUPS}.sql")
        with open(path, "w") as f:
            f.write("".join(groups[start:start + JAVA_GROUPS]))
        paths.append(path)
    return paths


def backend_command(args, backend, sql, workdir):
    """The run of `backend` over the corpus at `sql`, and the file it reads on
    standard input."""
    if backend == "java":
        return [args.tamzo, "-gen", backend] + java_inputs(sql, workdir), os.devnull
    return [args.tamzo, "-gen", backend, "-"], sql


def measure_backends(args, workdir):
    sql, statements, size = write_corpus(args, workdir)
    print(f"groups: {args.groups}  tables: {args.tables or args.groups}  statements: {statements}  "
          f"corpus: {size / 1e6:.1f} MB")
    for backend in BACKENDS:
        command, stdin = backend_command(args, backend, sql, workdir)
        runs = [run_measured(command, stdin) for _ in range(args.runs)]
        elapsed = min(t for t, _ in runs)
        memory = max(m for _, m in runs)
        print(f"tamzo -gen {backend:6}: {elapsed:.3f} s  {statements / elapsed:,.0f} statements/s  "
              f"peak memory {memory:.1f} MiB")


# ---- Instructions per statement ----------------------------------------------

def instructions(command, stdin_path):
    """Instructions executed by one run, as callgrind counts them."""
    with open(stdin_path, "rb") as stdin:
        done = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null"]
                              + command, stdin=stdin, stdout=subprocess.DEVNULL,
                              stderr=subprocess.PIPE)
    text = done.stderr.decode(errors="replace")
    collected = [line for line in text.splitlines() if "Collected :" in line]
    if done.returncode != 0 or not collected:
        sys.exit(f"{' '.join(command)} under callgrind failed:\n{text[-2000:]}")
    return int(collected[-1].split(":")[-1])


def measure_instructions(args, workdir):
    sql, statements, _ = write_corpus(args, workdir)
    print(f"groups: {args.groups}  tables: {args.tables or args.groups}  statements: {statements}")
    for backend in BACKENDS:
        count = instructions(*backend_command(args, backend, sql, workdir))
        print(f"tamzo -gen {backend:6}: {count / statements:,.0f} instructions/statement")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--tamzo", default="tamzo", help="the tamzo executable (a Release build)")
    parser.add_argument("--sqlite", default="sqlite3", help="the sqlite3 executable")
    parser.add_argument("--groups", type=int, default=50000, help="groups in the corpus")
    parser.add_argument("--tables", type=int, default=0,
                        help="reuse this many tables instead of one per group")
    parser.add_argument("--runs", type=int, default=3, help="runs per measurement (best kept)")
    parser.add_argument("--linearity", action="store_true",
                        help="also time five times the corpus and print the time ratio")
    parser.add_argument("--no-sqlite", action="store_true", help="time tamzo only")
    parser.add_argument("--backends", action="store_true",
                        help="time every back end and report its peak memory")
    parser.add_argument("--instructions", action="store_true",
                        help="count each back end's instructions per statement (callgrind)")
    parser.add_argument("--dir", help="where to write the corpus (default: a temporary directory)")
    args = parser.parse_args()

    workdir = args.dir or tempfile.mkdtemp(prefix="tamzo-bench-")
    os.makedirs(workdir, exist_ok=True)
    try:
        if args.backends:
            measure_backends(args, workdir)
            return
        if args.instructions:
            measure_instructions(args, workdir)
            return
        base = measure(args, workdir, args.groups)
        if args.linearity:
            five = measure(args, workdir, args.groups * 5)
            print(f"linearity: 5x corpus takes {five / base:.2f}x the time")
    finally:
        if not args.dir:
            shutil.rmtree(workdir)


if __name__ == "__main__":
    main()

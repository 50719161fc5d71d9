#!/usr/bin/env python3
"""Shapes benchmark: one big statement per shape, timed in every back end at
growing sizes, to show that no part of tamzo is quadratic in the size of one
statement.

The shapes, each of SIZE items:
  in-list    SELECT ... WHERE a IN (?, ?, ...): SIZE placeholders
  natural    SELECT * FROM t0 NATURAL JOIN t1 ...: SIZE joins over SIZE + 1
             tables t0 (id, c0), t1 (id, c1), ..., so that the result grows
             by a column a join
  join-on    ... JOIN t AS t1 ON t1.id = t0.id ...: SIZE joins, each ON
             naming the source before it
  on-bare    SELECT c0 FROM t0 JOIN t1 ON id1 = id0 ...: SIZE joins over SIZE + 1
             tables t0 (id0, c0), ..., each ON naming columns without a
             qualifier
  using      ... JOIN t AS t1 USING (id) ...: SIZE joins
  comma      SELECT t0.a FROM t AS t0, t AS t1, ...: SIZE joined sources
  keys       SIZE key annotations (-- [tamzo] kN = vN) before one SELECT

Each line gives the best time of --runs for every size, and the growth ratio
from the first size to the last beside the ratio of the sizes, which a linear
time matches. Inputs are written to a temporary directory (or --dir), never
into the repository. Use a Release build:

  bench/shapes.py --tamzo build-rel/tamzo
  bench/shapes.py --tamzo build-rel/tamzo --sizes 25000 50000 100000 --gen xml cxx
  bench/shapes.py --tamzo build-rel/tamzo --shapes natural --sizes 8000 16000 --runs 1

A run that crashes or takes more than --timeout seconds is shown as such and
makes the exit status 1; a time marked * is that of a run that tamzo ended
with a failure, where the input passes a limit of the target (Java's class
file limits a module's constants and a constant's length).
"""

import argparse
import os
import subprocess
import sys
import tempfile
import time

TABLE = "CREATE TABLE t (id INTEGER PRIMARY KEY, a TEXT);\n"


def in_list(n):
    return TABLE + "SELECT a FROM t WHERE id IN (" + ", ".join(["?"] * n) + ");\n"


def chain(tables, head, link, n):
    """`tables`, then one SELECT: `head` and link(i) for i from 1 to n."""
    return tables + head + "".join(link(i) for i in range(1, n + 1)) + ";\n"


def numbered_tables(n, columns):
    """CREATE TABLE t0 to tn, with columns(i) as the columns of ti."""
    return "".join(f"CREATE TABLE t{i} ({columns(i)});\n" for i in range(n + 1))


def natural(n):
    return chain(numbered_tables(n, lambda i: f"id INTEGER, c{i} TEXT"), "SELECT * FROM t0",
                 lambda i: f" NATURAL JOIN t{i}", n)


def join_on(n):
    return chain(TABLE, "SELECT t0.a FROM t AS t0", lambda i: f" JOIN t AS t{i} ON t{i}.id = t{i - 1}.id", n)


def on_bare(n):
    return chain(numbered_tables(n, lambda i: f"id{i} INTEGER, c{i} TEXT"), "SELECT c0 FROM t0",
                 lambda i: f" JOIN t{i} ON id{i} = id{i - 1}", n)


def using(n):
    return chain(TABLE, "SELECT t0.a FROM t AS t0", lambda i: f" JOIN t AS t{i} USING (id)", n)


def comma(n):
    return chain(TABLE, "SELECT t0.a FROM t AS t0", lambda i: f", t AS t{i}", n - 1)


def keys(n):
    return TABLE + "".join(f"-- [tamzo] k{i} = v{i}\n" for i in range(n)) + "SELECT a FROM t;\n"


SHAPES = {"in-list": in_list, "natural": natural, "join-on": join_on, "on-bare": on_bare,
          "using": using, "comma": comma, "keys": keys}
BACKENDS = ["xml", "cxx", "java", "csharp", "caml"]


def best_time(command, path, runs, timeout):
    """The best wall-clock time of `runs` runs and whether tamzo refused the
    input (an exit status of its own), or a word saying why there is none."""
    best = None
    for _ in range(runs):
        start = time.perf_counter()
        try:
            # A pipe to wait on: without one, waiting with a timeout polls.
            done = subprocess.run(command + [path], stdout=subprocess.DEVNULL,
                                  stderr=subprocess.PIPE, timeout=timeout)
        except subprocess.TimeoutExpired:
            return "timeout"
        elapsed = time.perf_counter() - start
        if done.returncode < 0:
            return f"signal {-done.returncode}"
        best = elapsed if best is None else min(best, elapsed)
    return best, done.returncode != 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--tamzo", default="tamzo", help="the tamzo executable (a Release build)")
    parser.add_argument("--sizes", type=int, nargs="+", default=[25000, 50000, 100000],
                        help="statement sizes, smallest first (default: 25000 50000 100000)")
    parser.add_argument("--shapes", nargs="+", choices=list(SHAPES), default=list(SHAPES))
    parser.add_argument("--gen", nargs="+", choices=BACKENDS, default=BACKENDS,
                        help="back ends (default: all)")
    parser.add_argument("--runs", type=int, default=3, help="runs per measurement (best kept)")
    parser.add_argument("--timeout", type=float, default=60, help="seconds a run may take")
    parser.add_argument("--dir", help="where to write the inputs (default: a temporary directory)")
    args = parser.parse_args()

    failed = refused = False
    with tempfile.TemporaryDirectory() as scratch:
        workdir = args.dir or scratch
        os.makedirs(workdir, exist_ok=True)
        sizes = ", ".join(f"{n:>7,}" for n in args.sizes)
        print(f"{'shape':<8} {'gen':<6} seconds at {sizes}    growth (linear: "
              f"{args.sizes[-1] / args.sizes[0]:.1f})")
        for shape in args.shapes:
            paths = []
            for n in args.sizes:
                path = os.path.join(workdir, f"{shape}-{n}.sql")
                with open(path, "w") as f:
                    f.write(SHAPES[shape](n))
                paths.append(path)
            for gen in args.gen:
                times = [best_time([args.tamzo, "-gen", gen], p, args.runs, args.timeout)
                         for p in paths]
                measured = all(isinstance(t, tuple) for t in times)
                shown = "  ".join(f"{t[0]:7.3f}{'*' if t[1] else ' '}" if isinstance(t, tuple)
                                  else f"{t:>8}" for t in times)
                growth = f"{times[-1][0] / times[0][0]:.1f}" if measured else "-"
                failed = failed or not measured
                refused = refused or any(isinstance(t, tuple) and t[1] for t in times)
                print(f"{shape:<8} {gen:<6} {shown}  {growth}", flush=True)
        if refused:
            print("* tamzo refused the input (a limit of the target, such as the size of a Java "
                  "class file): the time is that of the refusal")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

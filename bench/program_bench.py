#!/usr/bin/env python3
"""Benchmark of the written program: its speed with many records, for each data structure, side by side
with the sqlite3 command-line tool on the same records.

  program_bench.py BUILD_DIR [--quick]

Figures are printed and judged as bench.py does (a full run exits with status 1 when one misses its
limit). The program (Name, a String[20] and the search key; Age; Points; and in a second design also
Score, a Real; Add New, View, Modify, Delete) is written from the shipped templates by
bench_program_source, compiled with a plain `fpc NAME.Pas` and fed its keys through piped input, as a
user's script would. sqlite3 keeps the same records in a table without an index, each statement its own
transaction in its default crash-safe mode (rollback journal, synchronous FULL). The records: 10,000 in
a list, 9,999 in an array (the most a design can have). Figures:
  add      a run that adds every record to an empty data file, start and quit included, against a
           plain append of the same lines to a new file that syncs each line (median of 3 pairs)
  start    a run that starts on every record and quits, against sqlite3 counting them
  delete   an answer of Delete (find by key, confirm, on disk): a run of 30 less a run that only starts
           and quits, over 30; against a DELETE ... WHERE name = ... likewise
  modify   the same for Modify (a new Age) against an UPDATE
  find     an answer of View finding one record by its key, against a fixed limit
start, delete, modify and find are taken in 5 rounds, each round every run once, program and sqlite3
side by side; each figure is the median over the rounds of the round's ratio, so that one slow moment of
the disk does not decide it. --quick uses 300 records, 3 answers and one round: it only shows that it
runs."""
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

import bench

SRC = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
STRUCTURES = ("array", "single", "double")
CHANGE_BAR = 2.0        # Delete and Modify: at most this many times sqlite3's time an answer
START_BAR = 2.0         # start and quit: at most this many times sqlite3's
ADD_BAR = 1.3           # adding: at most this many times a plain append that syncs each line
FIND_LIMIT_MS = 100.0
KEY = "  "              # a key where the program waits for any key; in the main menu it means nothing
NAME = "BENCH"
QUIT = "5"              # menu: 1 Add New, 2 View, 3 Modify, 4 Delete, 5 Quit


def record_name(i):
    return "Name%05d" % i


def record(i, real):
    """The fields of record i as typed, and as sqlite3 keeps them."""
    fields = [record_name(i), str(i % 1000), str(i * 7)]
    if real:
        fields.append("%g" % (i / 8))
    return fields


def adds(count, real):
    return "".join("1" + "\n".join(record(i, real)) + "\n" + KEY for i in range(1, count + 1))


def run(folder, keys):
    """Runs the program on keys; its wall time in seconds and what it wrote."""
    out_path = os.path.join(folder, "out.txt")
    with open(os.path.join(folder, "keys.txt"), "w") as f:
        f.write(keys)
    with open(os.path.join(folder, "keys.txt")) as stdin, open(out_path, "w") as stdout:
        t0 = time.monotonic()
        subprocess.run(["./" + NAME], cwd=folder, stdin=stdin, stdout=stdout, stderr=subprocess.STDOUT,
                       timeout=600, check=True)
        wall = time.monotonic() - t0
    with open(out_path, errors="replace") as f:
        return wall, f.read()


def data_files(folder):
    """The program's own files of records (everything named after it but the program and its source)."""
    keep = {NAME, NAME + ".Pas", NAME + ".o"}
    return [n for n in os.listdir(folder) if n.startswith(NAME + ".") and n not in keep]


def restore(folder, seed):
    for n in data_files(folder):
        os.remove(os.path.join(folder, n))
    for n in os.listdir(seed):
        shutil.copy(os.path.join(seed, n), folder)


def seeded_run(folder, seed, keys):
    restore(folder, seed)
    return run(folder, keys)


def synced_append(path, lines):
    """Wall time of appending each line to a new file with a sync after each, as the program must."""
    t0 = time.monotonic()
    fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC | os.O_APPEND, 0o644)
    try:
        for line in lines:
            os.write(fd, line)
            os.fsync(fd)
    finally:
        os.close(fd)
    wall = time.monotonic() - t0
    os.remove(path)
    return wall


class Sqlite:
    """The same records in sqlite3: a table without an index, one statement a transaction."""

    def __init__(self, folder, count, real):
        self.folder = folder
        self.seed = os.path.join(folder, "seed.db")
        self.db = os.path.join(folder, "work.db")
        columns = "name TEXT, age INTEGER, points INTEGER" + (", score REAL" if real else "")
        rows = "".join("INSERT INTO records VALUES('%s');\n" % "','".join(record(i, real))
                       for i in range(1, count + 1))
        self.sql("CREATE TABLE records(%s);\nBEGIN;\n%sCOMMIT;\n" % (columns, rows), self.seed)

    def sql(self, statements, db):
        subprocess.run(["sqlite3", db], input="PRAGMA synchronous=FULL;\n" + statements, text=True,
                       check=True, stdout=subprocess.DEVNULL, timeout=600)

    def timed(self, statements):
        shutil.copy(self.seed, self.db)
        t0 = time.monotonic()
        self.sql(statements, self.db)
        return time.monotonic() - t0


def failed(what):
    """A benchmark that could not measure: it counts as missed."""
    print(what, flush=True)
    bench.MISSES.append(what)


def per_answer_ms(wall, base, answers):
    """Milliseconds an answer: the run less its start and quit (at least a microsecond, which timing noise
    could cross)."""
    return max(0.001, (wall - base) * 1000 / answers)


def build_program(build, folder, structure, real):
    for n in os.listdir(os.path.join(SRC, "data")):
        shutil.copy(os.path.join(SRC, "data", n), folder)
    args = [os.path.join(build, "bench", "bench_program_source"), NAME, structure] + (["real"] if real else [])
    subprocess.run(args, cwd=folder, check=True)
    subprocess.run(["fpc", "-v0", NAME + ".Pas"], cwd=folder, check=True, stdout=subprocess.DEVNULL)


def bench_add(folder, structure, real, count, rounds):
    """Adds every record to an empty file, against a synced append of the same lines; returns the seed
    folder holding the data file made. Judged for the design without a Real only."""
    empty = os.path.join(folder, "empty")
    os.makedirs(empty, exist_ok=True)
    ratios, walls, appends = [], [], []
    for _ in range(rounds):
        wall, out = seeded_run(folder, empty, adds(count, real) + QUIT)
        if ("Record %d has been added" % count) not in out:
            failed("program %s: the add run did not add %d records" % (structure, count))
            return None
        with open(os.path.join(folder, NAME + ".dat"), "rb") as f:
            lines = f.read().splitlines(keepends=True)[1:]
        append = synced_append(os.path.join(folder, "append.txt"), lines)
        walls.append(wall)
        appends.append(append)
        ratios.append(wall / append)
    what = "program add %d, %s%s" % (count, structure, ", Real" if real else "")
    note = "%.2f ms a record, a synced append %.2f ms; median of %d" % (
        statistics.median(walls) * 1000 / count, statistics.median(appends) * 1000 / count, rounds)
    if real:
        print("%-28s %10.3f x synced append (shown, not judged)  (%s)" % (what, statistics.median(ratios), note),
              flush=True)
    else:
        bench.report(what, statistics.median(ratios), "x", ADD_BAR, True, note)
    seed = os.path.join(folder, "seed")
    os.makedirs(seed, exist_ok=True)
    for n in data_files(folder):
        shutil.copy(os.path.join(folder, n), seed)
    return seed


def bench_changes(folder, seed, structure, real, count, answers, rounds):
    sqlite = Sqlite(folder, count, real)
    picks = random.Random(7).sample(range(1, count + 1), answers)
    fields = len(record(1, real))
    deletes = "".join("4%s\nY%s" % (record_name(i), KEY) for i in picks) + QUIT
    # Modify: every field asked again, an empty answer keeping it; only Age changes.
    modifies = "".join("3%s\n\n%d\n%s%s" % (record_name(i), (i + 1) % 1000, "\n" * (fields - 2), KEY)
                       for i in picks) + QUIT
    finds = "".join("2%s\n%s" % (record_name(i), KEY) for i in picks) + QUIT
    sql_deletes = "".join("DELETE FROM records WHERE name = '%s';\n" % record_name(i) for i in picks)
    sql_updates = "".join("UPDATE records SET age = %d WHERE name = '%s';\n" % ((i + 1) % 1000, record_name(i))
                          for i in picks)
    sql_base = "SELECT count(*) FROM records;\n"
    rounds_figures = []
    for _ in range(rounds):
        base, _ = seeded_run(folder, seed, QUIT)
        wall_delete, out = seeded_run(folder, seed, deletes)
        if out.count("The record has been deleted.") != answers:
            return failed("program %s: %d of %d deletes answered" % (structure, out.count("has been deleted"), answers))
        wall_modify, out = seeded_run(folder, seed, modifies)
        if out.count("The record has been changed.") != answers:
            return failed("program %s: %d of %d changes answered" % (structure, out.count("has been changed"), answers))
        wall_find, out = seeded_run(folder, seed, finds)
        found = sum(out.count("1 record holds %s." % record_name(i)) for i in picks)
        if found != answers:
            return failed("program %s: %d of %d finds answered" % (structure, found, answers))
        sql_start = sqlite.timed(sql_base)
        sql_delete = sqlite.timed(sql_base + sql_deletes)
        sql_update = sqlite.timed(sql_base + sql_updates)
        rounds_figures.append({
            "start": (base * 1000, sql_start * 1000),
            "delete": (per_answer_ms(wall_delete, base, answers), per_answer_ms(sql_delete, sql_start, answers)),
            "modify": (per_answer_ms(wall_modify, base, answers), per_answer_ms(sql_update, sql_start, answers)),
            "find": (per_answer_ms(wall_find, base, answers), None),
        })
    design = "%s%s" % (structure, ", Real" if real else "")
    for figure, bar, what in (("start", START_BAR, "start and quit"), ("delete", CHANGE_BAR, "delete an answer"),
                              ("modify", CHANGE_BAR, "modify an answer")):
        ratio = statistics.median(r[figure][0] / r[figure][1] for r in rounds_figures)
        bench.report("program %s, %s" % (figure, design), ratio, "x sqlite3", bar, True,
                     "%s among %d: %.2f ms, sqlite3 %.2f ms; median of %d rounds" % (
                         what, count, statistics.median(r[figure][0] for r in rounds_figures),
                         statistics.median(r[figure][1] for r in rounds_figures), rounds))
    if not real:
        find = statistics.median(r["find"][0] for r in rounds_figures)
        bench.report("program find, %s" % design, find, "ms", FIND_LIMIT_MS, True,
                     "an answer among %d; median of %d rounds" % (count, rounds))


def bench_structure(build, structure, quick):
    count = 300 if quick else (9999 if structure == "array" else 10000)
    answers, rounds, add_rounds = (3, 1, 1) if quick else (30, 5, 3)
    for real in (False, True):
        folder = tempfile.mkdtemp(prefix="torvane-program-bench-")
        try:
            build_program(build, folder, structure, real)
            seed = bench_add(folder, structure, real, count, 1 if real else add_rounds)
            if seed:
                bench_changes(folder, seed, structure, real, count, answers, rounds)
        finally:
            shutil.rmtree(folder, ignore_errors=True)


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    build = os.path.abspath(sys.argv[1])
    quick = "--quick" in sys.argv[2:]
    bench.QUICK = quick
    for tool in ("fpc", "sqlite3"):
        if not shutil.which(tool):
            return print("program benchmarks: skipped, %s is missing" % tool, flush=True)
    for structure in STRUCTURES:
        bench_structure(build, structure, quick)
    if bench.MISSES:
        print("missed: %s" % ", ".join(bench.MISSES), flush=True)
    sys.exit(1 if bench.MISSES else 0)


if __name__ == "__main__":
    main()

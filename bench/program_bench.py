#!/usr/bin/env python3
"""Benchmark of the written program: its speed with many records, for each data structure.

  program_bench.py BUILD_DIR [--quick]

Figures are printed and judged as bench.py does (a full run exits with status 1 when one misses its
limit). The program (Name, a String[20] and the search key; Age; Points; Add New, View, Delete) is written from
the shipped templates by bench_program_source, compiled with a plain `fpc NAME.Pas` and fed its keys
through piped input, as a user's script would. Figures:
  add     wall time of a run that adds 10,000 records to an empty data file, start and quit included
          (best of 2: its one flush to disk a record makes it sensitive to other work on the disk)
  find    time per answer of View finding one record by its key among 10,000: a run of 40 finds less a
          run that only starts and quits (best of 3 each)
  delete  the same for Delete: find by key, confirm, the change on disk
--quick uses 300 records and 3 answers (the add limit scaled to the count): it only shows that it runs."""
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

import bench

SRC = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
STRUCTURES = ("array", "single", "double")
ADD_LIMIT_S = 10.0      # for 10,000 records
ANSWER_LIMIT_MS = 100.0
KEY = "  "              # a key where the program waits for any key; in the main menu it means nothing
NAME = "BENCH"


def record_name(i):
    return "Name%05d" % i


def adds(count):
    return "".join("1%s\n%d\n%d\n%s" % (record_name(i), i % 1000, i * 7, KEY) for i in range(1, count + 1))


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


def best_run(folder, seed, keys, reps):
    best = None
    for _ in range(reps):
        restore(folder, seed)
        wall, out = run(folder, keys)
        best = (wall, out) if best is None or wall < best[0] else best
    return best


def failed(what):
    """A benchmark that could not measure: it counts as missed."""
    print(what, flush=True)
    bench.MISSES.append(what)


def per_answer(wall, base, answers):
    """Milliseconds an answer: the run less its start and quit (at least 0, which timing noise can cross)."""
    return max(0.0, (wall - base) * 1000 / answers)


def bench_structure(build, structure, count, answers):
    folder = tempfile.mkdtemp(prefix="torvane-program-bench-")
    try:
        for n in os.listdir(os.path.join(SRC, "data")):
            shutil.copy(os.path.join(SRC, "data", n), folder)
        subprocess.run([os.path.join(build, "bench", "bench_program_source"), NAME, structure], cwd=folder,
                       check=True)
        subprocess.run(["fpc", "-v0", NAME + ".Pas"], cwd=folder, check=True, stdout=subprocess.DEVNULL)

        empty = os.path.join(folder, "empty")
        os.mkdir(empty)
        wall, out = best_run(folder, empty, adds(count) + "4", 2)
        if ("Record %d has been added" % count) not in out:
            return failed("program %s: the add run did not add %d records" % (structure, count))
        limit = ADD_LIMIT_S * count / 10000
        bench.report("program add %d, %s" % (count, structure), wall, "s", limit, True,
               "%.2f ms a record, through piped input" % (wall * 1000 / count))

        seed = os.path.join(folder, "seed")
        os.mkdir(seed)
        for n in data_files(folder):
            shutil.copy(os.path.join(folder, n), seed)
        picks = random.Random(7).sample(range(1, count + 1), answers)
        base, _ = best_run(folder, seed, "4", 3)

        finds = "".join("2%s\n%s" % (record_name(i), KEY) for i in picks) + "4"
        wall, out = best_run(folder, seed, finds, 3)
        found = sum(out.count("1 record holds %s." % record_name(i)) for i in picks)
        if found != answers:
            return failed("program %s: %d of %d finds answered" % (structure, found, answers))
        bench.report("program find among %d, %s" % (count, structure), per_answer(wall, base, answers), "ms",
               ANSWER_LIMIT_MS, True, "%d finds in %.3f s, start and quit %.3f s" % (answers, wall, base))

        deletes = "".join("3%s\nY%s" % (record_name(i), KEY) for i in picks) + "4"
        wall, out = best_run(folder, seed, deletes, 3)
        done = out.count("The record has been deleted.")
        if done != answers:
            return failed("program %s: %d of %d deletes answered" % (structure, done, answers))
        bench.report("program delete among %d, %s" % (count, structure), per_answer(wall, base, answers), "ms",
               ANSWER_LIMIT_MS, True, "%d deletes in %.3f s, start and quit %.3f s" % (answers, wall, base))
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    build = os.path.abspath(sys.argv[1])
    quick = "--quick" in sys.argv[2:]
    bench.QUICK = quick
    if not shutil.which("fpc"):
        return print("program benchmarks: skipped, fpc is missing", flush=True)
    for structure in STRUCTURES:
        bench_structure(build, structure, 300 if quick else 10000, 3 if quick else 40)
    if bench.MISSES:
        print("missed: %s" % ", ".join(bench.MISSES), flush=True)
    sys.exit(1 if bench.MISSES else 0)


if __name__ == "__main__":
    main()

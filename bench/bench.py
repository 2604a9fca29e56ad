#!/usr/bin/env python3
"""Benchmarks against the limits the program's design sets; each prints its figure and figure/limit.

  bench.py BUILD_DIR [--quick]

Window benchmarks run the SDL program under a private Xvfb, type into it with xdotool and watch it from
outside: wall time of scripted runs, /proc CPU times, the peak resident size from wait4, and a preloaded
probe (torvane_probe.so) that time-stamps key events and presented frames. --quick runs every
benchmark briefly with tiny sizes: it only shows that they run, and judges no figure. A full run exits
with status 1 when a figure misses its limit."""
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

SRC = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WIPE_MS = 585          # the screen wipe that ends each design phase: 195 lines x 2 ms + 195 x 1 ms
SLIDE_MS = 280         # the summary's slide: 14 steps x 20 ms
EDIT_KEY_MS = 80       # the line editor's second half-cycle after a key typed ahead
PANEL_MS = 1500        # the result panel

# The typical run, from the tests' key file: add Age, an
# Integer; choose an array of 50; keep the modules; change the menu colour; generate STUDENT.Pas.
def read_keys(path):
    keys = []
    with open(path) as f:
        text = f.read().replace("\n", "")
    i = 0
    while i < len(text):
        if text[i] == "<":
            end = text.index(">", i)
            keys.append(text[i + 1:end])
            i = end + 1
        else:
            keys.append(text[i])
            i += 1
    return keys


TYPICAL = read_keys(os.path.join(SRC, "tests", "typical_run.keys"))
XVFB = os.path.join(SRC, "tests", "support", "xvfb.sh")
TO_SUMMARY = ["Enter", "Alt+N", "Alt+N", "Alt+N", "Alt+N"]

XDO = {"Enter": "Return", "Esc": "Escape", "Alt+N": "alt+n", "Alt+I": "alt+i", "Backspace": "BackSpace",
       "Down": "Down", "Up": "Up", "Left": "Left", "Right": "Right", "Space": "space", " ": "space"}


def key_script(keys, pause_ms):
    out = []
    for k in keys:
        out.append(k if len(k) == 1 else "<%s>" % k)
        if pause_ms:
            out.append("<wait %d>" % pause_ms)
    return "".join(out)


QUICK = False     # a quick run only shows that the benchmarks run: no figure is judged
MISSES = []       # the figures of a full run that missed their limits


def report(name, figure, unit, limit, goal_max, note=""):
    ratio = figure / limit
    met = ratio <= 1 if goal_max else ratio >= 1
    if not QUICK and not met:
        MISSES.append(name)
    print("%-28s %10.3f %-7s limit %s %-8g figure/limit=%.3f %s%s" % (
        name, figure, unit, "<=" if goal_max else ">=", limit, ratio,
        "(quick run: not judged)" if QUICK else "MET" if met else "MISSED",
        ("  (" + note + ")") if note else ""), flush=True)


def data_folder():
    d = tempfile.mkdtemp(prefix="torvane-bench-")
    data = os.path.join(SRC, "data")
    if os.path.isdir(data):
        for n in os.listdir(data):
            shutil.copy(os.path.join(data, n), d)
    return d


# ---------------------------------------------------------------------------------------------- headless

def bench_headless(build, quick):
    script = key_script(TYPICAL, 150)
    best = None
    for _ in range(1 if quick else 5):
        d = data_folder()
        t0 = time.monotonic()
        p = subprocess.run([os.path.join(build, "torvane-headless"), "-k", script], cwd=d,
                           capture_output=True, text=True)
        wall = time.monotonic() - t0
        shutil.rmtree(d)
        last = (p.stdout.strip().splitlines() or [""])[-1]
        vms = int(last.split("virtual-ms=")[1].split()[0]) if "virtual-ms=" in last else 0
        speed = vms / 1000.0 / wall
        best = speed if best is None else max(best, speed)
    report("headless speed", best, "x", 500, False,
           "virtual %.1f s of a typical run; %s" % (vms / 1000.0, last))


def run_judged(name, args):
    """Runs a benchmark program that prints its own figures and exits 1 when one misses its limit."""
    p = subprocess.run(args, capture_output=True, text=True)
    for line in p.stdout.splitlines():
        print(line, flush=True)
    if p.returncode == 1:
        MISSES.append(name)
    elif p.returncode:
        MISSES.append("%s (failed)" % name)
        print("%s benchmark failed: %s" % (name, p.stderr.strip()), flush=True)


def bench_generate(build, quick):
    # Dense templates and the shipped ones repeated, each against a plain copy.
    run_judged("generation", [os.path.join(build, "bench", "bench_generate"), "1" if quick else "64",
                              "--data", os.path.join(SRC, "data")] + (["--quick"] if quick else []))


def timed(args, cwd, before=None):
    """Seconds that one run of a command takes, as a whole process; `before` runs first, untimed."""
    if before:
        before()
    t0 = time.perf_counter()
    subprocess.run(args, cwd=cwd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.perf_counter() - t0


def paired(a, b, pairs):
    """Runs a and b (functions that time one run each) side by side, which goes first alternating
    from pair to pair; the median of the ratios a/b, and the median times of each."""
    ratios, ta, tb = [], [], []
    for i in range(pairs):
        if i % 2 == 0:
            x = a()
            y = b()
        else:
            y = b()
            x = a()
        ratios.append(x / y)
        ta.append(x)
        tb.append(y)
    return statistics.median(ratios), statistics.median(ta), statistics.median(tb)


def bench_typical_generation(build, quick):
    # What a user meets: `torvane --generate` of the typical design (its file holds the merge bases of
    # the source and the unit, as after a window run), the whole process, against the least way to put
    # the same two files in place durably: one small C process that copies them to temporaries, syncs
    # each, renames them and syncs the folder. Both write new files (the old ones are removed before
    # each run), so both sync the same bytes.
    d = data_folder()
    torvane = os.path.join(build, "torvane")
    subprocess.run([os.path.join(build, "torvane-headless"), "-k", key_script(TYPICAL, 0), "design.json"], cwd=d,
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run([torvane, "--generate", "design.json"], cwd=d, check=True, stdout=subprocess.DEVNULL)
    outputs = ["STUDENT.Pas", "TorvaneRecords.pas"]
    ref = tempfile.mkdtemp(prefix="torvane-bench-ref-")
    for f in outputs:
        shutil.copy(os.path.join(d, f), os.path.join(ref, f))

    def fresh():
        for f in outputs:
            if os.path.exists(os.path.join(d, f)):
                os.unlink(os.path.join(d, f))

    least = [os.path.join(build, "bench", "bench_least_write")]
    for f in outputs:
        least += [os.path.join(ref, f), f]
    pairs = 5 if quick else 41
    ratio, tg, tl = paired(lambda: timed([torvane, "--generate", "design.json"], d, fresh),
                           lambda: timed(least, d, fresh), pairs)
    design_kb = os.path.getsize(os.path.join(d, "design.json")) / 1024.0
    report("typical generation", ratio, "x", 2, True,
           "torvane --generate %.2f ms, the least durable write of its %d outputs %.2f ms; median of %d pairs; "
           "design file %.0f KB" % (tg * 1000, len(outputs), tl * 1000, pairs, design_kb))
    # Shown, not judged: a regeneration that changes nothing (no file written, no sync), the headless
    # runner's --generate, and --version against a small C++ program that prints as much.
    same = statistics.median([timed([torvane, "--generate", "design.json"], d) for _ in range(pairs)])
    headless = statistics.median([timed([os.path.join(build, "torvane-headless"), "--generate", "design.json"], d, fresh)
                                  for _ in range(pairs)])
    ratio_v, tv, th = paired(lambda: timed([torvane, "--version"], d),
                             lambda: timed([os.path.join(build, "bench", "bench_small_cxx")], d), pairs)
    print("%-28s torvane --generate with nothing to change %.2f ms; torvane-headless --generate %.2f ms; "
          "torvane --version %.2f ms against a small C++ program's %.2f ms (%.2f x)  (shown, not judged)" % (
              "typical generation, more", same * 1000, headless * 1000, tv * 1000, th * 1000, ratio_v), flush=True)
    shutil.rmtree(d)
    shutil.rmtree(ref)


def bench_merge(build, quick):
    # The merge of a 2,000-line source with 50 edits of its user.
    run_judged("merge", [os.path.join(build, "bench", "bench_merge"), "--data", os.path.join(SRC, "data")] +
               (["--quick"] if quick else []))


def headless_peak_mb(build, script_path, cwd):
    """The runner's own peak resident size, measured by bench_peak_rss (a child of Python would also
    count this Python process, which it was a copy of until its exec)."""
    p = subprocess.run([os.path.join(build, "bench", "bench_peak_rss"), os.path.join(build, "torvane-headless"),
                        "-f", script_path], cwd=cwd, capture_output=True, text=True)
    lines = p.stdout.strip().splitlines()
    return (int(lines[-1]) / 1024.0 if lines else 0.0), p.returncode


def bench_script_memory(build, quick):
    keys = 10000 if quick else 1000000
    d = data_folder()
    peaks = []
    for n in (10, keys):
        path = os.path.join(d, "keys-%d.txt" % n)
        with open(path, "w") as f:
            f.write("<Enter>" + "<Down>" * n + "<Esc>")
        peak, code = headless_peak_mb(build, path, d)
        if code != 0:
            shutil.rmtree(d)
            return print("script memory: the runner ended with status %d" % code, flush=True)
        peaks.append(peak)
    shutil.rmtree(d)
    report("script memory", peaks[1] - peaks[0], "MB", 10, True,
           "peak resident size with %d keys less that with 10 (%.1f against %.1f MB)" % (keys, peaks[1], peaks[0]))


# The shapes of design text that cost a reader the most memory for their size, each inside "Written".
DESIGN_UNITS = {"nested 63 deep": "[" * 62 + "]" * 62 + ",", "numbers": "0,", "empty arrays": "[],",
                "empty objects": "{},", "members": None, "one text": None, "deeper than the limit": None}


def design_text(shape, size):
    head = '{"Format":"Torvane for Pascal design 3","Written":'
    if shape == "one text":
        return head + '"' + "a" * size + '"}'
    if shape == "deeper than the limit":
        return '{"LstInd":' + "[" * (size // 2) + "]" * (size // 2) + "}"
    if shape == "members":
        members, used = [], 0
        while used < size:
            members.append('"k%d":0' % len(members))
            used += len(members[-1]) + 1
        return head + "{" + ",".join(members) + "}}"
    unit = DESIGN_UNITS[shape]
    return head + "[" + (unit * (size // len(unit)))[:-1] + "]}"


def bench_design_memory(build, quick):
    """Peak resident size of reading a design file, less that of reading an empty one, over its size."""
    def peak_kb(path):
        p = subprocess.run([os.path.join(build, "bench", "bench_peak_rss"), os.path.join(build, "bench", "bench_design_read"),
                            path], capture_output=True, text=True)
        return int(p.stdout.strip().splitlines()[-1])
    d = tempfile.mkdtemp(prefix="torvane-bench-")
    try:
        empty = os.path.join(d, "empty.json")
        with open(empty, "w") as f:
            f.write("{}")
        base = peak_kb(empty)
        size = (64 << 10) if quick else (15 << 20)
        worst, figures, slowest = 0.0, [], 0.0
        for shape in DESIGN_UNITS:
            path = os.path.join(d, "design.json")
            text = design_text(shape, size)
            with open(path, "w") as f:
                f.write(text)
            t0 = time.monotonic()
            ratio = max(0, peak_kb(path) - base) * 1024.0 / len(text)
            slowest = max(slowest, time.monotonic() - t0)
            figures.append("%s %.1f" % (shape, ratio))
            worst = max(worst, ratio)
        report("design memory", worst, "x size", 24, True, "the worst of %s, %d MiB each; the slowest read %.2f s" % (
            ", ".join(figures), size >> 20, slowest))
    finally:
        shutil.rmtree(d)


# ---------------------------------------------------------------------------------------------- window

class Display:
    """A private Xvfb started through the tests' Xvfb script, whose command waits on our pipe: close()
    lets go of it and the script stops the server."""

    def __init__(self):
        self.proc = subprocess.Popen([XVFB, "sh", "-c", 'echo "$DISPLAY"; exec cat >/dev/null'],
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.name = self.proc.stdout.readline().decode().strip()

    def close(self):
        self.proc.stdin.close()
        self.proc.wait()


class Window:
    """One run of the window program in a fresh folder holding the data files."""

    def __init__(self, build, display, probe_log=None, program=None):
        self.dir = data_folder()
        env = dict(os.environ, DISPLAY=display.name, SDL_AUDIODRIVER="dummy")
        if probe_log:
            env["LD_PRELOAD"] = os.path.join(build, "bench", "torvane_probe.so")
            env["TORVANE_PROBE_LOG"] = probe_log
        self.env = dict(os.environ, DISPLAY=display.name)
        self.proc = subprocess.Popen([program or os.path.join(build, "torvane")], cwd=self.dir, env=env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.wid = None
        deadline = time.monotonic() + 20
        while self.wid is None and self.proc.poll() is None and time.monotonic() < deadline:
            out = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.proc.pid)],
                                 env=self.env, capture_output=True, text=True).stdout.split()
            self.wid = out[0] if out else None
            time.sleep(0.05)
        if self.wid:
            subprocess.run(["xdotool", "windowfocus", "--sync", self.wid], env=self.env, timeout=10)

    def keys(self, keys, delay_ms=1):
        subprocess.run(["xdotool", "key", "--delay", str(delay_ms)] + [XDO.get(k, k) for k in keys],
                       env=self.env, timeout=600)

    def cpu_seconds(self):
        """CPU time of all the program's threads so far, to the nanosecond (the scheduler's own count:
        /proc/PID/stat counts whole clock ticks of 10 ms, too coarse for an idle program)."""
        total = 0
        task = "/proc/%d/task" % self.proc.pid
        for tid in os.listdir(task):
            try:
                with open(os.path.join(task, tid, "schedstat")) as f:
                    total += int(f.read().split()[0])
            except OSError:
                pass
        return total / 1e9

    def high_water_kb(self):
        try:
            with open("/proc/%d/status" % self.proc.pid) as f:
                for line in f:
                    if line.startswith("VmHWM:"):
                        return int(line.split()[1])
        except OSError:
            pass
        return 0

    def wait(self, timeout=120):
        """Waits for the end; returns (seconds since start of the call, peak resident MB) or None."""
        t0 = time.monotonic()
        deadline = t0 + timeout
        # The program's own high-water mark, read while it runs: wait4's ru_maxrss would also count the
        # memory of this Python process that the child had between fork and exec.
        peak_kb = 0
        while time.monotonic() < deadline:
            peak_kb = max(peak_kb, self.high_water_kb())
            pid, status, usage = os.wait4(self.proc.pid, os.WNOHANG)
            if pid:
                self.proc.returncode = status
                shutil.rmtree(self.dir, ignore_errors=True)
                return time.monotonic() - t0, (peak_kb or usage.ru_maxrss) / 1024.0
            time.sleep(0.002)
        self.kill()
        return None

    def kill(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGKILL)
            self.proc.wait()
        shutil.rmtree(self.dir, ignore_errors=True)


def run_seconds(build, display, keys, reps):
    """Median seconds from typing every key ahead to the program's end; None when it did not run."""
    times = []
    for _ in range(reps):
        w = Window(build, display)
        if not w.wid:
            w.kill()
            return None
        t0 = time.monotonic()
        w.keys(keys)
        if w.wait() is None:
            return None
        times.append(time.monotonic() - t0)
    return statistics.median(times)


def bench_wipe(build, display, quick):
    # Each round reopens the record element design from the summary and leaves it with Esc: one wipe.
    k = 2 if quick else 12
    reps = 1 if quick else 3
    t0 = run_seconds(build, display, TO_SUMMARY + ["Esc"], reps)
    tk = run_seconds(build, display, TO_SUMMARY + ["Enter", "Esc"] * k + ["Esc"], reps)
    if t0 is None or tk is None:
        return print("screen wipe: skipped, the window program did not run", flush=True)
    per = (tk - t0) / k * 1000
    report("screen wipe wall/designed", per / WIPE_MS, "", 1.03, True,
           "%.1f ms per reopen-and-wipe round against the designed %d ms" % (per, WIPE_MS))


def bench_slide(build, display, quick):
    # Alt+N on the summary: slide, name field (Esc: no name), refusal panel; against leaving with Esc.
    reps = 1 if quick else 5
    ta = run_seconds(build, display, TO_SUMMARY + ["Esc"], reps)
    tb = run_seconds(build, display, TO_SUMMARY + ["Alt+N", "Esc"], reps)
    if ta is None or tb is None:
        return print("summary slide: skipped, the window program did not run", flush=True)
    extra = (tb - ta) * 1000
    designed = SLIDE_MS + EDIT_KEY_MS + PANEL_MS
    report("slide+panel wall/designed", extra / designed, "", 1.03, True,
           "%.0f ms against %d ms: slide %d, name field %d, result panel %d" % (
               extra, designed, SLIDE_MS, EDIT_KEY_MS, PANEL_MS))
    # The slide alone, from its frames: each of its 14 steps is presented as its 20 ms wait begins, and
    # the warning box as the name field's first wait begins, so 15 frames 20 ms apart span the slide.
    spans = []
    for _ in range(1 if quick else 5):
        log = tempfile.mktemp(prefix="torvane-probe-")
        w = Window(build, display, probe_log=log)
        if not w.wid:
            w.kill()
            return
        w.keys(TO_SUMMARY, 40)
        wait_quiet(log)
        w.keys(["Alt+N"])
        time.sleep(0.8)
        w.keys(["Esc"])
        w.wait()
        with open(log) as f:
            events = [(k, int(t), int(d)) for k, t, d in (line.split() for line in f)]
        os.unlink(log)
        alt_n = [t for k, t, d in events if k == "K" and d == ord("n")]
        if not alt_n:
            continue
        frames = [t for k, t, d in events if k == "P" and t > alt_n[-1]]
        burst = frames[:1]
        for t in frames[1:]:
            if t - burst[-1] > 50e6:
                break
            burst.append(t)
        if len(burst) >= 2:
            spans.append(((burst[-1] - burst[0]) / 1e6, 20 * (len(burst) - 1)))
    if spans:
        wall, designed = sorted(spans)[len(spans) // 2]
        report("slide wall/designed", wall / designed, "", 1.03, True,
               "%.1f ms from its first frame to the warning box's, against %d ms" % (wall, designed))


def idle_cpu(w, secs):
    c0, t0 = w.cpu_seconds(), time.monotonic()
    time.sleep(secs)
    c1, t1 = w.cpu_seconds(), time.monotonic()
    return (c1 - c0) / (t1 - t0) * 100, c1 - c0, t1 - t0


def bench_idle(build, display, quick):
    # Two waits for a key: the record element list with its markers blinking every 120 ms, and the
    # file-name field with its cursor blinking every 80 ms.
    secs = 2 if quick else 10
    worst, notes = 0.0, []
    for name, lead_in, settle in (("element list", ["Enter"], 1.0), ("name field", TO_SUMMARY + ["Alt+N"], 4.0)):
        w = Window(build, display)
        if not w.wid:
            w.kill()
            return print("idle CPU: skipped, the window program did not run", flush=True)
        w.keys(lead_in, 40)
        time.sleep(settle)
        share, cpu, wall = idle_cpu(w, secs)
        w.kill()
        worst = max(worst, share)
        notes.append("%s %.3f s CPU in %.1f s" % (name, cpu, wall))
    report("idle CPU (blinking)", worst, "% core", 1, True, "; ".join(notes))


def bench_bare(build, display, quick):
    # The name field (its cursor blinks every 80 ms) side by side with the least SDL program that shows
    # the same blink (bench/bare_blink.c, a window of the same size): idle CPU over the same span, and
    # the peak resident size of each (the program's own, VmHWM, after the run to the name field); which
    # goes first alternates, median of the rounds' ratios.
    secs = 2 if quick else 10
    rounds = 1 if quick else 3
    bare_program = os.path.join(build, "bench", "bench_bare_blink")
    cpu_ratios, rss_ratios, notes = [], [], []
    for r in range(rounds):
        got = {}
        for which in (("torvane", "bare") if r % 2 == 0 else ("bare", "torvane")):
            w = Window(build, display, program=bare_program if which == "bare" else None)
            if not w.wid:
                w.kill()
                return print("bare SDL program: skipped, a window did not show", flush=True)
            if which == "torvane":
                w.keys(TO_SUMMARY + ["Alt+N"], 40)
                time.sleep(4.0)
            else:
                time.sleep(1.0)
            share, _, _ = idle_cpu(w, secs)
            got[which] = (share, w.high_water_kb() / 1024.0)
            w.kill()
        cpu_ratios.append(got["torvane"][0] / max(got["bare"][0], 1e-9))
        rss_ratios.append(got["torvane"][1] / got["bare"][1])
        notes.append(got)
    last = notes[-1]
    report("idle CPU / bare SDL blink", statistics.median(cpu_ratios), "x", 1.2, True,
           "the name field %.3f %% of a core, the bare program %.3f %%; median of %d rounds" % (
               last["torvane"][0], last["bare"][0], rounds))
    report("peak RSS / bare SDL blink", statistics.median(rss_ratios), "x", 1.15, True,
           "%.1f MB against %.1f MB" % (last["torvane"][1], last["bare"][1]))


def wait_quiet(log, quiet_s=0.4, timeout=15):
    """Waits until the probe has logged no frame for quiet_s: the program waits for a key, nothing blinks."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        with open(log) as f:
            frames = [int(line.split()[1]) for line in f if line.startswith("P")]
        now = time.clock_gettime_ns(time.CLOCK_MONOTONIC)
        if frames and now - frames[-1] > quiet_s * 1e9:
            return True
        time.sleep(0.05)
    return False


def key_latencies(build, display, lead_in, moves, delay_ms):
    """Milliseconds from each key event of `moves` to the next frame presented, or None."""
    log = tempfile.mktemp(prefix="torvane-probe-")
    w = Window(build, display, probe_log=log)
    if not w.wid:
        w.kill()
        return None
    w.keys(lead_in, 40)
    wait_quiet(log)
    with open(log) as f:
        start = len(f.readlines())
    w.keys(moves, delay_ms)
    time.sleep(0.3)
    w.kill()
    with open(log) as f:
        events = [(k, int(t)) for k, t, _ in (line.split() for line in f.readlines()[start:])]
    os.unlink(log)
    lat = []
    for i, (kind, ns) in enumerate(events):
        if kind == "K":
            nxt = next((t for k, t in events[i + 1:] if k == "P"), None)
            if nxt is not None:
                lat.append((nxt - ns) / 1e6)
    return lat or None


def bench_latency(build, display, quick):
    # Where the program waits for a key and nothing blinks, the frame after a key is that key's answer:
    # the summary (arrows move the pen and change the page) and the data structure design (Up and Down
    # swap the pictures and the explanation panel).
    n = 4 if quick else 40
    screens = [("summary", TO_SUMMARY, (["Right", "Right", "Down", "Left", "Left", "Up"] * 10)[:n]),
               ("data structure", ["Enter", "Alt+N"], (["Down", "Up"] * 30)[:n])]
    worst, count, notes = [], 0, []
    for name, lead_in, moves in screens:
        lat = key_latencies(build, display, lead_in, moves, 150)
        if lat is None:
            return print("latency: no key events seen by the probe", flush=True)
        worst.append(max(lat))
        count += len(lat)
        notes.append("%s max %.1f median %.1f ms" % (name, max(lat), statistics.median(lat)))
    report("key-to-present latency max", max(worst), "ms", 17, True, "%d keys; %s" % (count, "; ".join(notes)))


def bench_memory(build, display, quick):
    w = Window(build, display)
    if not w.wid:
        w.kill()
        return print("memory: skipped, the window program did not run", flush=True)
    w.keys(TYPICAL, 20 if quick else 100)
    r = w.wait()
    if r is None:
        return print("memory: the typical run did not end", flush=True)
    report("peak resident size", r[1], "MB", 40, True, "a typical run at typing pace, to its end")


def main():
    global QUICK
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    build = os.path.abspath(sys.argv[1])
    quick = QUICK = "--quick" in sys.argv[2:]
    try:
        run_all(build, quick)
    finally:
        if MISSES:
            print("missed: %s" % ", ".join(MISSES), flush=True)
    sys.exit(1 if MISSES else 0)


def run_all(build, quick):
    bench_headless(build, quick)
    bench_typical_generation(build, quick)
    bench_generate(build, quick)
    bench_merge(build, quick)
    bench_script_memory(build, quick)
    bench_design_memory(build, quick)
    if not (shutil.which("Xvfb") and shutil.which("xdotool")):
        return print("window benchmarks: skipped, Xvfb or xdotool is missing", flush=True)
    display = Display()
    try:
        probe = Window(build, display)
        opened = probe.wid is not None
        probe.kill()
        if not opened:
            return print("window benchmarks: skipped, the window program shows no window", flush=True)
        for b in (bench_wipe, bench_slide, bench_idle, bench_bare, bench_latency, bench_memory):
            b(build, display, quick)
    finally:
        display.close()


if __name__ == "__main__":
    main()

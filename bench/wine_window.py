#!/usr/bin/env python3
"""The Windows window program under Wine beside the Linux window program, on one private Xvfb, each
watched from outside alike: the time from its start to its first screen (the check panel, as the golden
picture shows it), from a key press (XTest) to the first changed pixel of its window, and its CPU while
markers blink (the program's own process; Wine's server is not counted).

usage: tests/support/xvfb.sh python3 bench/wine_window.py BUILD WINDOWS_BUILD [--quick]
       (tools/windows.sh --bench runs it so)
"""
import ctypes
import os
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import time
import zlib

SRC = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TITLE = b"Torvane for Pascal"
WINE = "/usr/lib/wine/wine64"
WINESERVER = "/usr/lib/wine/wineserver"

x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
xtst = ctypes.cdll.LoadLibrary("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                           ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                           ctypes.POINTER(ctypes.c_uint)]
x11.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
x11.XFree.argtypes = [ctypes.c_void_p]
x11.XGetImage.restype = ctypes.c_void_p
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                          ctypes.c_ulong, ctypes.c_int]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XStringToKeysym.restype = ctypes.c_ulong
x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
x11.XKeysymToKeycode.restype = ctypes.c_ubyte
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XSetErrorHandler.argtypes = [ctypes.c_void_p]
x11.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]


class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("class_", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
                ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
                ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong),
                ("obdata", ctypes.c_void_p), ("create_image", ctypes.c_void_p),
                ("destroy_image", ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p))]


x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(XWindowAttributes)]
IGNORE_ERRORS = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda d, e: 0)


def golden_rgb(name):
    """The golden picture's pixels as 0xRRGGBB, row by row (an 8-bit indexed PNG, as the tests write them)."""
    data = open(os.path.join(SRC, "tests", "golden", name + ".png"), "rb").read()
    pos, idat, palette = 8, b"", []
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h = struct.unpack(">II", body[:8])
        elif kind == b"PLTE":
            palette = [(body[i] << 16) | (body[i + 1] << 8) | body[i + 2] for i in range(0, len(body), 3)]
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw, rows, prev = zlib.decompress(idat), [], bytearray(w)
    for y in range(h):
        f, line = raw[y * (w + 1)], bytearray(raw[y * (w + 1) + 1:(y + 1) * (w + 1)])
        for x in range(w):
            a = line[x - 1] if x else 0
            b, c = prev[x], prev[x - 1] if x else 0
            if f == 1: line[x] = (line[x] + a) & 255
            elif f == 2: line[x] = (line[x] + b) & 255
            elif f == 3: line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return [palette[i] for line in rows for i in line]


class Display:
    def __init__(self):
        self.d = x11.XOpenDisplay(None)
        if not self.d:
            sys.exit("no X display")
        x11.XSetErrorHandler(IGNORE_ERRORS)

    def find(self):
        """The viewable window titled TITLE, or 0."""
        root, parent, kids, n = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        stack = [x11.XDefaultRootWindow(self.d)]
        while stack:
            w = stack.pop()
            name = ctypes.c_char_p()
            if x11.XFetchName(self.d, w, ctypes.byref(name)) and name.value == TITLE:
                a = XWindowAttributes()
                if x11.XGetWindowAttributes(self.d, w, ctypes.byref(a)) and a.map_state == 2:
                    return w
            if x11.XQueryTree(self.d, w, ctypes.byref(root), ctypes.byref(parent), ctypes.byref(kids), ctypes.byref(n)):
                stack.extend(kids[i] for i in range(n.value))
                if kids:
                    x11.XFree(kids)
        return 0

    def size(self, w):
        a = XWindowAttributes()
        x11.XGetWindowAttributes(self.d, w, ctypes.byref(a))
        return a.width, a.height

    def grab(self, w, x, y, width, height):
        """The pixels of a part of the window as bytes (4 a pixel), or None."""
        p = x11.XGetImage(self.d, w, x, y, width, height, 0xFFFFFFFF, 2)
        if not p:
            return None
        img = ctypes.cast(p, ctypes.POINTER(XImage)).contents
        data = ctypes.string_at(img.data, img.bytes_per_line * height)
        img.destroy_image(p)
        return data

    def shows(self, w, want, scale):
        """True when the window shows the picture want (0xRRGGBB a screen pixel) at scale."""
        data = self.grab(w, 0, 0, 640 * scale, 480 * scale)
        if data is None:
            return False
        stride = 640 * scale * 4
        for y in range(0, 480, 7):  # every seventh row: a picture that differs at all differs there too
            row = data[y * scale * stride:(y * scale + 1) * stride]
            got = [int.from_bytes(row[x * scale * 4:x * scale * 4 + 3], "little") for x in range(640)]
            if got != want[y * 640:(y + 1) * 640]:
                return False
        return True

    def key(self, keysym):
        code = x11.XKeysymToKeycode(self.d, x11.XStringToKeysym(keysym.encode()))
        xtst.XTestFakeKeyEvent(self.d, code, 1, 0)
        xtst.XTestFakeKeyEvent(self.d, code, 0, 0)
        x11.XFlush(self.d)


def data_folder():
    d = tempfile.mkdtemp(prefix="wine-window-")
    for f in os.listdir(os.path.join(SRC, "data")):
        shutil.copy(os.path.join(SRC, "data", f), d)
    return d


def start(cmd, env):
    folder = data_folder()
    return subprocess.Popen(cmd, cwd=folder, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL), folder


def end(proc, folder, dpy):
    proc.kill()
    proc.wait()
    shutil.rmtree(folder, ignore_errors=True)
    while dpy.find():
        time.sleep(0.01)


def first_screen(dpy, cmd, env, want):
    """Seconds from the start of the program until its window shows the check panel."""
    t0 = time.monotonic()
    proc, folder = start(cmd, env)
    try:
        while True:
            if time.monotonic() - t0 > 60:
                sys.exit("the window never showed the check panel: " + " ".join(cmd))
            w = dpy.find()
            if w:
                scale = dpy.size(w)[0] // 640
                if scale and dpy.shows(w, want, scale):
                    x11.XSetInputFocus(dpy.d, w, 2, 0)  # RevertToParent, CurrentTime: there is no window manager
                    x11.XSync(dpy.d, 0)
                    return time.monotonic() - t0, proc, folder, w, scale
            time.sleep(0.002)
    except BaseException:
        end(proc, folder, dpy)
        raise


def settled(dpy, w, box, quiet_s=0.3, timeout=10):
    """The part of the window once it has not changed for quiet_s."""
    last, since, t0 = None, time.monotonic(), time.monotonic()
    while time.monotonic() - t0 < timeout:
        now = dpy.grab(w, *box)
        if now != last:
            last, since = now, time.monotonic()
        elif time.monotonic() - since >= quiet_s:
            return last
        time.sleep(0.01)
    sys.exit("the window never settled")


def key_to_pixel(dpy, w, scale, keys):
    """Milliseconds from each key press (XTest) to the first changed pixel, on the data structure design
    (Up and Down move its highlight; nothing blinks there)."""
    full = (0, 0, 640 * scale, 480 * scale)
    # Where the highlight moves: found from two presses watched whole.
    before = settled(dpy, w, full)
    dpy.key("Down")
    after = settled(dpy, w, full)
    dpy.key("Up")
    settled(dpy, w, full)
    stride = 640 * scale * 4
    rows = [y for y in range(480 * scale) if before[y * stride:(y + 1) * stride] != after[y * stride:(y + 1) * stride]]
    if not rows:
        sys.exit("Down changed nothing on the data structure design")
    box = (0, rows[0], 640 * scale, rows[-1] - rows[0] + 1)
    times = []
    for i in range(keys):
        shown = settled(dpy, w, box, quiet_s=0.15)
        t0 = time.monotonic()
        dpy.key("Down" if i % 2 == 0 else "Up")
        while dpy.grab(w, *box) == shown:
            if time.monotonic() - t0 > 5:
                sys.exit("a key changed nothing")
        times.append((time.monotonic() - t0) * 1000)
    return times


def cpu_share(pid, seconds):
    """The share of a core that the process used over the next seconds of wall time."""
    def ticks():
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return int(fields[11]) + int(fields[12])
    t0, c0 = time.monotonic(), ticks()
    time.sleep(seconds)
    return (ticks() - c0) / os.sysconf("SC_CLK_TCK") / (time.monotonic() - t0)


def measure(dpy, name, cmd, env, runs, keys, want, idle_s):
    starts, lat, idle = [], [], 0.0
    for run in range(runs):
        seconds, proc, folder, w, scale = first_screen(dpy, cmd, env, want)
        starts.append(seconds)
        try:
            if run == 0:
                # Enter leaves the check panel, Alt+N the record element design (its wipe ends on the next).
                dpy.key("Return")
                # The element list's markers blink every 120 ms: the CPU while nothing else happens.
                time.sleep(1.0)
                idle = cpu_share(proc.pid, idle_s)
                code = x11.XKeysymToKeycode(dpy.d, x11.XStringToKeysym(b"Alt_L"))
                xtst.XTestFakeKeyEvent(dpy.d, code, 1, 0)
                dpy.key("n")
                xtst.XTestFakeKeyEvent(dpy.d, code, 0, 0)
                x11.XFlush(dpy.d)
                time.sleep(1.2)
                lat = key_to_pixel(dpy, w, scale, keys)
        finally:
            end(proc, folder, dpy)
    print(f"{name:22} start to first screen: median {statistics.median(starts) * 1000:7.1f} ms "
          f"(of {runs}, slowest {max(starts) * 1000:.1f} ms); key to pixel: median {statistics.median(lat):5.1f} ms, "
          f"largest {max(lat):5.1f} ms (of {len(lat)} keys, scale {scale}); CPU while the markers blink "
          f"{idle * 100:.1f} % of a core")


def main():
    args = [a for a in sys.argv[1:] if a != "--quick"]
    quick = "--quick" in sys.argv
    build, windows_build = args[0], args[1]
    runs, keys, idle_s = (2, 6, 1) if quick else (7, 40, 10)
    want = golden_rgb("screen_check_found")
    dpy = Display()
    env = dict(os.environ, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="dummy")
    measure(dpy, "Linux window (SDL)", [os.path.join(os.path.abspath(build), "torvane")], env, runs, keys, want, idle_s)
    # Wine's own prefix for the window programs (the tests' one), its server and desktop started on
    # this display and kept running, as on a Windows machine that is up: the first start is not counted.
    prefix = os.path.join(os.path.abspath(build), "tests", "out", "windows", "wineprefix-window")
    wenv = dict(env, WINEPREFIX=prefix, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=;winealsa.drv=")
    subprocess.run([WINESERVER, "-k"], env=wenv, stderr=subprocess.DEVNULL)
    subprocess.run([WINESERVER, "-w"], env=wenv, stderr=subprocess.DEVNULL)
    subprocess.run([WINE, "wineboot", "-i"], env=wenv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    subprocess.run([WINESERVER, "-p60"], env=wenv)
    exe = os.path.join(os.path.abspath(windows_build), "torvane.exe")
    measure(dpy, "Windows window (Wine)", [WINE, exe], wenv, runs, keys, want, idle_s)
    subprocess.run([WINESERVER, "-k"], env=wenv, stderr=subprocess.DEVNULL)


if __name__ == "__main__":
    main()

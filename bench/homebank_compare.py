"""Kelvaro beside HomeBank (Debian's homebank package) on the same generated book.

For each size the book is written twice from one generator: as our ledger file
(`kelvaro_ledger_io generate N`) and as a HomeBank wallet (`kelvaro_ledger_io xhb N`);
the wallet's balances are checked against `kelvaro-cli balances` first. Each program then
runs on a private X server (Xvfb), with a throwaway HOME, and is measured the same way:

- start: from the program's start until its main window is mapped and painted: the
  window's pixels are read through X (XGetImage) every few milliseconds, and the time is
  that of the last change before they stay the same, not blank, for QUIET seconds while
  the process uses almost no processor (HomeBank's top-spending chart grows for a moment
  after the book is drawn: that is part of its start; the table also shows when each
  window was first drawn with the book's name in its title);
- peak memory: VmHWM of /proc/PID/status once the window is painted and idle, and again
  after the save;
- save: one record is added through the program's own entry form or dialog (clicks and
  keys sent with XTEST), then Ctrl+S is pressed; the time runs from that key until the
  book's file has been replaced or rewritten and stays as it is;
- `kelvaro-cli info` peak memory (as GNU time reports it) against the ledger file's size.

Times are the best and memory figures the median of RUNS runs (the two programs take
turns), after one untimed run of each on a small book. Ours opens the ledger as the last-opened one in its ledger folder; HomeBank is
started as `homebank FILE`.

Usage: homebank_compare.py BUILD_DIR [RECORDS ...] [--runs N] [--display N] [--shots DIR] [--trace]
(RECORDS: 100000 1000000 unless given)
"""
import argparse
import ctypes
import json
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time
from collections import defaultdict

GOALS = {
    "start": 0.5,  # first painted window, ours ÷ HomeBank's
    "memory": 0.7,  # GUI peak memory, ours ÷ HomeBank's
    "save": 1.0,  # key press to file written, ours ÷ HomeBank's
    "info": 1.0,  # kelvaro-cli info peak memory ÷ ledger file size
}
INFO_GOAL_RECORDS = 1000000
WARM_UP_RECORDS = 1000
SCREEN = (1600, 1000)
QUIET = 2.0  # seconds without a pixel change (and nearly no processor use) that end a start
IDLE_CPU_SHARE = 0.10  # "nearly no processor": at most this share of one core during QUIET
SAVE_QUIET = 1.0  # seconds the book's file must stay the same after a save
POLL_SAVE = 0.002
START_TIMEOUT = 900.0
SAVE_TIMEOUT = 600.0
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


# --- X11 through ctypes: window lookup, pixels and XTEST input ---------------------------

class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("class_", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
                ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
                ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


class XImage(ctypes.Structure):
    pass


XImage._fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                   ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                   ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                   ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                   ("bits_per_pixel", ctypes.c_int), ("red_mask", ctypes.c_ulong),
                   ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong), ("obdata", ctypes.c_void_p),
                   ("create_image", ctypes.c_void_p),
                   ("destroy_image", ctypes.CFUNCTYPE(ctypes.c_int, ctypes.POINTER(XImage))),
                   ("get_pixel", ctypes.c_void_p), ("put_pixel", ctypes.c_void_p),
                   ("sub_image", ctypes.c_void_p), ("add_pixel", ctypes.c_void_p)]

IS_VIEWABLE = 2
Z_PIXMAP = 2
XA_CARDINAL = 6
ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
KEYSYMS = {".": "period", "-": "minus", " ": "space"}


class X11:
    def __init__(self, display):
        self.lib = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        lib = self.lib
        lib.XOpenDisplay.restype = ctypes.c_void_p
        lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        lib.XDefaultRootWindow.restype = ctypes.c_ulong
        lib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        lib.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                   ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                                   ctypes.POINTER(ctypes.c_uint)]
        lib.XInternAtom.restype = ctypes.c_ulong
        lib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        lib.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long,
                                           ctypes.c_long, ctypes.c_int, ctypes.c_ulong,
                                           ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int),
                                           ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
                                           ctypes.POINTER(ctypes.c_void_p)]
        lib.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(XWindowAttributes)]
        lib.XGetImage.restype = ctypes.POINTER(XImage)
        lib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                  ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        lib.XTranslateCoordinates.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                                              ctypes.c_int, ctypes.POINTER(ctypes.c_int),
                                              ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong)]
        lib.XFree.argtypes = [ctypes.c_void_p]
        lib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        lib.XStringToKeysym.restype = ctypes.c_ulong
        lib.XStringToKeysym.argtypes = [ctypes.c_char_p]
        lib.XKeysymToKeycode.restype = ctypes.c_ubyte
        lib.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        lib.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                                   ctypes.c_ulong]
        # A window that goes away between two requests must not end this script.
        self.errors = 0

        def on_error(_display, _event):
            self.errors += 1
            return 0

        self._handler = ERROR_HANDLER(on_error)
        lib.XSetErrorHandler(self._handler)
        self.dpy = lib.XOpenDisplay(display.encode())
        if not self.dpy:
            raise RuntimeError(f"cannot open display {display}")
        self.root = lib.XDefaultRootWindow(self.dpy)
        self.pid_atom = lib.XInternAtom(self.dpy, b"_NET_WM_PID", 0)
        self.name_atom = lib.XInternAtom(self.dpy, b"_NET_WM_NAME", 0)
        self.utf8_atom = lib.XInternAtom(self.dpy, b"UTF8_STRING", 0)

    def close(self):
        self.lib.XCloseDisplay(self.dpy)

    def _property(self, window, atom, kind, length):
        actual, fmt = ctypes.c_ulong(), ctypes.c_int()
        count, after, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
        status = self.lib.XGetWindowProperty(self.dpy, window, atom, 0, length, 0, kind, ctypes.byref(actual),
                                             ctypes.byref(fmt), ctypes.byref(count), ctypes.byref(after),
                                             ctypes.byref(data))
        if status != 0 or not data.value:
            return None
        try:
            if fmt.value == 32:
                return [ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))[i] for i in range(count.value)]
            return ctypes.string_at(data, count.value * fmt.value // 8)
        finally:
            self.lib.XFree(data)

    def attributes(self, window):
        attrs = XWindowAttributes()
        if not self.lib.XGetWindowAttributes(self.dpy, window, ctypes.byref(attrs)):
            return None
        return attrs

    def windows_of(self, pid):
        """The viewable top-level windows of a process: (window, width, height), largest first."""
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if not self.lib.XQueryTree(self.dpy, self.root, ctypes.byref(root), ctypes.byref(parent),
                                   ctypes.byref(children), ctypes.byref(count)):
            return []
        windows = [children[i] for i in range(count.value)]
        if children:
            self.lib.XFree(children)
        found = []
        for window in windows:
            if self._property(window, self.pid_atom, XA_CARDINAL, 1) != [pid]:
                continue
            attrs = self.attributes(window)
            if attrs and attrs.map_state == IS_VIEWABLE and attrs.width > 1 and attrs.height > 1:
                found.append((window, attrs.width, attrs.height))
        return sorted(found, key=lambda w: -w[1] * w[2])

    def title(self, window):
        name = self._property(window, self.name_atom, self.utf8_atom, 1024)
        return name.decode("utf-8", "replace") if isinstance(name, bytes) else ""

    def origin(self, window):
        x, y, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
        self.lib.XTranslateCoordinates(self.dpy, window, self.root, 0, 0, ctypes.byref(x), ctypes.byref(y),
                                       ctypes.byref(child))
        return x.value, y.value

    def grab(self, window, width, height):
        """The window's pixels as bytes, or None when it cannot be read now."""
        image = self.lib.XGetImage(self.dpy, window, 0, 0, width, height, 0xFFFFFFFF, Z_PIXMAP)
        if not image:
            return None
        try:
            return ctypes.string_at(image.contents.data, image.contents.bytes_per_line * image.contents.height)
        finally:
            image.contents.destroy_image(image)

    def focus(self, window):
        self.lib.XSetInputFocus(self.dpy, window, 2, 0)  # RevertToParent, CurrentTime
        self.lib.XSync(self.dpy, 0)

    def click(self, window, x, y):
        ox, oy = self.origin(window)
        self.xtst.XTestFakeMotionEvent(self.dpy, -1, ox + x, oy + y, 0)
        self.xtst.XTestFakeButtonEvent(self.dpy, 1, 1, 0)
        self.xtst.XTestFakeButtonEvent(self.dpy, 1, 0, 0)
        self.lib.XSync(self.dpy, 0)

    def _keycode(self, name):
        return self.lib.XKeysymToKeycode(self.dpy, self.lib.XStringToKeysym(name.encode()))

    def keys(self, *names):
        """Presses the keys in order and releases them in reverse (a chord such as Control_L s)."""
        codes = [self._keycode(name) for name in names]
        for code in codes:
            self.xtst.XTestFakeKeyEvent(self.dpy, code, 1, 0)
        for code in reversed(codes):
            self.xtst.XTestFakeKeyEvent(self.dpy, code, 0, 0)
        self.lib.XSync(self.dpy, 0)

    def type_text(self, text):
        for char in text:
            self.keys(KEYSYMS.get(char, char))
            time.sleep(0.02)


def blank(pixels, height):
    """Fewer than 8 different rows of pixels: nothing drawn yet but a background."""
    stride = len(pixels) // height
    return len({pixels[i:i + stride] for i in range(0, len(pixels), stride)}) < 8


# --- processes -----------------------------------------------------------------------

def cpu_ticks(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return int(fields[11]) + int(fields[12])
    except OSError:
        return None


def peak_kb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return None


def stop(process):
    try:
        os.killpg(process.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    process.wait()


def wait_painted(x, process, t0, title_part, trace=False):
    """Seconds from t0 until the main window was last painted before it settled, and until it was
    first drawn with the book's name in its title; also the window and the poll step."""
    last_pixels, last_change, grabs, first_content = None, None, [], None
    ticks = []  # (time, processor ticks)
    while True:
        now = time.perf_counter()
        if now - t0 > START_TIMEOUT:
            raise RuntimeError("the window did not settle in time")
        if process.poll() is not None:
            raise RuntimeError(f"the program ended with {process.returncode} before its window settled")
        ticks.append((now, cpu_ticks(process.pid)))
        windows = x.windows_of(process.pid)
        if windows:
            window, width, height = windows[0]
            pixels = x.grab(window, width, height)
            grabs.append(now)
            if pixels is not None and pixels != last_pixels:
                last_pixels = pixels
                drawn = not blank(pixels, height)
                if drawn:
                    last_change = now
                    if first_content is None and title_part in x.title(window):
                        first_content = now - t0
                if trace:
                    print(f"  {now - t0:8.3f} s  {width}x{height} {'drawn' if drawn else 'blank'}"
                          f"  {x.title(window)}", flush=True)
            if last_change is not None and now - last_change >= QUIET and title_part in x.title(window):
                window_ticks = [t for when, t in ticks if when >= now - QUIET and t is not None]
                if window_ticks and window_ticks[-1] - window_ticks[0] <= IDLE_CPU_SHARE * QUIET * CLOCK_TICKS:
                    steps = [b - a for a, b in zip(grabs, grabs[1:]) if b <= last_change]
                    return last_change - t0, first_content, window, (statistics.median(steps) if steps else 0.0)
        del ticks[:-2000]
        time.sleep(0.001)


def wait_stable(x, window, width, height, quiet=0.4, timeout=60.0):
    """Waits until the window's pixels stay the same for `quiet` seconds (for UI steps, not timed)."""
    end = time.perf_counter() + timeout
    last, since = None, time.perf_counter()
    while time.perf_counter() < end:
        pixels = x.grab(window, width, height)
        if pixels != last:
            last, since = pixels, time.perf_counter()
        elif time.perf_counter() - since >= quiet:
            return
        time.sleep(0.02)


def file_state(path):
    try:
        st = os.stat(path)
        return st.st_ino, st.st_size, st.st_mtime_ns
    except FileNotFoundError:
        return None


def timed_save(x, window, path):
    """Presses Ctrl+S and returns the seconds until the file was last changed and then kept."""
    before = file_state(path)
    x.focus(window)
    press = time.perf_counter()
    x.keys("Control_L", "s")
    state, seen = before, press
    while True:
        now = time.perf_counter()
        current = file_state(path)
        if current != state:
            state, seen = current, now
        elif state != before and state is not None and now - seen >= SAVE_QUIET:
            return seen - press
        if now - press > SAVE_TIMEOUT:
            raise RuntimeError(f"{path} was not rewritten in time")
        time.sleep(POLL_SAVE)


def wait_for_new_window(x, pid, known, timeout=60.0):
    end = time.perf_counter() + timeout
    while time.perf_counter() < end:
        for window, width, height in x.windows_of(pid):
            if window not in known:
                return window, width, height
        time.sleep(0.02)
    raise RuntimeError("the dialog did not open")


def wait_window_gone(x, pid, window, timeout=60.0):
    end = time.perf_counter() + timeout
    while time.perf_counter() < end:
        if window not in [w for w, _, _ in x.windows_of(pid)]:
            return
        time.sleep(0.02)
    raise RuntimeError("the dialog did not close")


# --- the two programs ----------------------------------------------------------------

def base_environment(home, display):
    runtime = os.path.join(home, "run")
    os.makedirs(runtime, mode=0o700, exist_ok=True)
    return {
        "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
        "HOME": home,
        "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
        "XDG_CONFIG_HOME": os.path.join(home, ".config"),
        "XDG_CACHE_HOME": os.path.join(home, ".cache"),
        "XDG_RUNTIME_DIR": runtime,
        "DISPLAY": display,
        "TZ": "Asia/Taipei",
        "LANG": "C.UTF-8",
        "NO_AT_BRIDGE": "1",
    }


class Kelvaro:
    name = "Kelvaro"
    ledger = "Bench"
    title_part = ledger  # the window's title names the open ledger

    def __init__(self, build):
        self.binary = os.path.join(build, "src", "kelvaro")

    def prepare(self, home, books, display):
        folder = os.path.join(home, ".local", "share", "Kelvaro")
        config = os.path.join(home, ".config", "Kelvaro")
        os.makedirs(folder)
        os.makedirs(config)
        self.file = os.path.join(folder, self.ledger + ".plist")
        shutil.copyfile(books["plist"], self.file)
        os.chmod(self.file, 0o600)  # as the program writes its ledgers (else the save says so)
        # Opened at start as the last-opened ledger.
        with open(os.path.join(config, "Kelvaro.conf"), "w") as f:
            f.write(f"[General]\nLastDataBase={self.ledger}\n")
        env = base_environment(home, display)
        env["QT_QPA_PLATFORM"] = "xcb"
        return [self.binary], env

    def add_record(self, x, pid, window, width, height):
        # The 記錄 tab shows the entry form; its amount field takes 12.5 and Return adds it.
        x.focus(window)
        x.click(window, 302, 442)
        wait_stable(x, window, width, height)
        x.click(window, 492, 448)
        time.sleep(0.2)
        x.type_text("12.5")
        x.keys("Return")
        wait_stable(x, window, width, height)

    def records_in(self, path, build):
        out = subprocess.run([os.path.join(build, "src", "kelvaro-cli"), "info", path], check=True,
                             capture_output=True, env={**os.environ, "TZ": "Asia/Taipei"}).stdout
        return json.loads(out)["records"]


class HomeBank:
    name = "HomeBank"
    title_part = "book.xhb"  # the window's title names the open file

    def prepare(self, home, books, display):
        os.makedirs(home, exist_ok=True)
        self.file = os.path.join(home, "book.xhb")
        shutil.copyfile(books["xhb"], self.file)
        return ["homebank", self.file], base_environment(home, display)

    def add_record(self, x, pid, window, width, height):
        # The first account of "Your accounts", then the toolbar's Add: the transaction dialog
        # opens on that account; its amount takes 12.5, Add adds it and Close closes it.
        x.focus(window)
        x.click(window, 130, 134)
        wait_stable(x, window, width, height)
        x.click(window, 555, 45)
        dialog, dw, dh = wait_for_new_window(x, pid, {window})
        wait_stable(x, dialog, dw, dh)
        x.focus(dialog)
        x.click(dialog, 154, 128)
        time.sleep(0.2)
        x.keys("Control_L", "a")
        x.type_text("12.5")
        time.sleep(0.2)
        x.click(dialog, 302, 542)
        wait_stable(x, dialog, dw, dh)
        x.click(dialog, 59, 542)
        wait_window_gone(x, pid, dialog)
        wait_stable(x, window, width, height)

    def records_in(self, path, build):
        with open(path, "rb") as f:
            return f.read().count(b"<ope ")


def screenshot(display, path):
    subprocess.run(["import", "-display", display, "-window", "root", path], check=False,
                   stderr=subprocess.DEVNULL)


def run_once(program, books, display, x, build, shots, tag, trace):
    home = tempfile.mkdtemp(prefix="hbcompare-")
    try:
        cmd, env = program.prepare(home, books, display)
        records = program.records_in(program.file, build)
        t0 = time.perf_counter()
        process = subprocess.Popen(cmd, env=env, cwd=home, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, start_new_session=True)
        try:
            start, first, window, step = wait_painted(x, process, t0, program.title_part, trace)
            idle_kb = peak_kb(process.pid)
            if shots:
                screenshot(display, os.path.join(shots, f"{tag}-started.png"))
            _, width, height = next(w for w in x.windows_of(process.pid) if w[0] == window)
            program.add_record(x, process.pid, window, width, height)
            save = timed_save(x, window, program.file)
            saved_kb = peak_kb(process.pid)
            if shots:
                screenshot(display, os.path.join(shots, f"{tag}-saved.png"))
        finally:
            stop(process)
        if program.records_in(program.file, build) <= records:
            raise RuntimeError(f"{program.name}: the saved file holds no added record")
        return {"start": start, "first": first, "idle_kb": idle_kb, "save": save, "saved_kb": saved_kb, "step": step}
    finally:
        shutil.rmtree(home, ignore_errors=True)


# --- the book ------------------------------------------------------------------------

def check_same_book(build, plist, xhb):
    """The wallet's account balances must be the ledger's (a liability's debt negative)."""
    out = subprocess.run([os.path.join(build, "src", "kelvaro-cli"), "balances", plist, "--today", "2100-01-01"],
                         check=True, capture_output=True, env={**os.environ, "TZ": "Asia/Taipei"}).stdout
    ours = {row["Name"]: (-row["Amount"] if row["Type"] == "L-" else row["Amount"])
            for row in json.loads(out)["rows"] if row.get("kind") == "account" and row["Type"] in ("A-", "L-")}
    with open(xhb, encoding="utf-8") as f:
        text = f.read()
    names, totals = {}, defaultdict(float)
    for m in re.finditer(r'<account key="(\d+)"[^>]* name="([^"]*)" initial="([^"]*)"', text):
        names[m.group(1)] = m.group(2)
        totals[m.group(1)] += float(m.group(3))
    for m in re.finditer(r'<ope [^>]*?amount="([^"]*)" account="(\d+)"', text):
        totals[m.group(2)] += float(m.group(1))
    theirs = {names[key]: total for key, total in totals.items()}
    if set(ours) != set(theirs) or any(abs(ours[n] - theirs[n]) > 0.005 for n in ours):
        sys.exit(f"the HomeBank wallet is not the same book:\n ours   {ours}\n theirs {theirs}")


def info_peak(build, plist, runs):
    # Started by GNU time, whose own small process forks it: Linux keeps a process's peak
    # across exec, so a command forked straight from this script, which by now holds the
    # HomeBank book it parsed, would report this script's size as its own.
    cli = os.path.join(build, "src", "kelvaro-cli")
    peaks = []
    for _ in range(runs):
        out = subprocess.run(["/usr/bin/time", "-f", "%M", cli, "info", plist], stdout=subprocess.DEVNULL,
                             stderr=subprocess.PIPE, env={**os.environ, "TZ": "Asia/Taipei"})
        if out.returncode != 0:
            sys.exit(f"kelvaro-cli info failed: {out.stderr.decode()}")
        peaks.append(int(out.stderr.decode().split()[-1]))
    return statistics.median(peaks)


# --- the X server and the table ------------------------------------------------------

def start_xvfb(number):
    screen = f"{SCREEN[0]}x{SCREEN[1]}x24"
    if number is not None:
        server = subprocess.Popen(["Xvfb", f":{number}", "-screen", "0", screen, "-nolisten", "tcp"],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        display = f":{number}"
    else:
        read, write = os.pipe()
        server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", screen, "-nolisten", "tcp"],
                                  pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                  start_new_session=True)
        os.close(write)
        with os.fdopen(read) as f:
            display = ":" + f.readline().strip()
    for _ in range(200):
        try:
            return server, X11(display), display
        except RuntimeError:
            time.sleep(0.05)
    stop(server)
    sys.exit(f"Xvfb did not start on {display}")


def verdict(ratio, goal):
    return "ok" if ratio <= goal else "MISSED"


def print_table(records, plist_size, xhb_size, ours, theirs, info_kb, runs):
    mb = 1024 * 1024
    step = statistics.median([r["step"] for r in ours + theirs])
    print(f"\n{records:,} records (ledger file {plist_size / mb:.1f} MB, HomeBank file {xhb_size / mb:.1f} MB); "
          f"best time and median memory of {runs} runs; window read every {step * 1000:.0f} ms")
    print(f"{'':40}{'Kelvaro':>10}{'HomeBank':>10}{'ratio':>8}  goal")
    rows = [
        ("first painted window (s)", "start", min, 1, "start"),
        ("  (first drawn with the book's name) (s)", "first", min, 1, None),
        ("peak memory, painted and idle (MB)", "idle_kb", statistics.median, 1024, "memory"),
        ("peak memory after the save (MB)", "saved_kb", statistics.median, 1024, "memory"),
        ("save: Ctrl+S to file written (s)", "save", min, 1, "save"),
    ]
    for label, key, pick, scale, goal in rows:
        a = pick([r[key] for r in ours]) / scale
        b = pick([r[key] for r in theirs]) / scale
        ratio = a / b
        judged = f"<= {GOALS[goal]} {verdict(ratio, GOALS[goal])}" if goal else ""
        print(f"{label:40}{a:10.3f}{b:10.3f}{ratio:8.2f}  {judged}")
    info = info_kb * 1024 / plist_size
    judged = f"<= {GOALS['info']} {verdict(info, GOALS['info'])}" if records >= INFO_GOAL_RECORDS else \
        f"(goal <= {GOALS['info']} at {INFO_GOAL_RECORDS:,})"
    print(f"{'kelvaro-cli info peak ÷ ledger file (MB)':40}{info_kb / 1024:10.1f}{plist_size / mb:10.1f}"
          f"{info:8.2f}  {judged}")
    sys.stdout.flush()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build")
    parser.add_argument("records", nargs="*", type=int, default=[100000, 1000000])
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--display", type=int, help="the X display number for Xvfb (default: a free one)")
    parser.add_argument("--shots", help="a folder for screenshots of each run")
    parser.add_argument("--trace", action="store_true", help="print every change of the window while it starts")
    args = parser.parse_args()
    args.build = os.path.abspath(args.build)
    if shutil.which("homebank") is None:
        sys.exit("homebank is not installed (scripts/run-bench.sh installs it)")
    if args.shots:
        os.makedirs(args.shots, exist_ok=True)
    io = os.path.join(args.build, "bench", "kelvaro_ledger_io")
    env = {**os.environ, "TZ": "Asia/Taipei"}
    server, x, display = start_xvfb(args.display)
    try:
        # One untimed run of each first, on a small book, as on a desktop where programs have
        # run before: the first GTK program on a new X server tries OpenGL and leaves its
        # choice of visual on the root window, and only that first one pays for loading
        # Mesa (about 50 MB).
        for records in [WARM_UP_RECORDS] + args.records:
            with tempfile.TemporaryDirectory(prefix="hbcompare-book-") as tmp:
                books = {"plist": os.path.join(tmp, "book.plist"), "xhb": os.path.join(tmp, "book.xhb")}
                subprocess.run([io, "generate", str(records), books["plist"]], check=True, env=env)
                subprocess.run([io, "xhb", str(records), books["xhb"]], check=True, env=env)
                check_same_book(args.build, books["plist"], books["xhb"])
                programs = [Kelvaro(args.build), HomeBank()]
                if records == WARM_UP_RECORDS:
                    for program in programs:
                        run_once(program, books, display, x, args.build, None, "warm-up", False)
                    continue
                results = {p.name: [] for p in programs}
                for run in range(args.runs):
                    for program in programs:
                        tag = f"{records}-{program.name}-{run + 1}"
                        result = run_once(program, books, display, x, args.build, args.shots, tag, args.trace)
                        print(f"{tag}: start {result['start']:.3f} s, idle {result['idle_kb'] / 1024:.0f} MB, "
                              f"save {result['save']:.3f} s, after save {result['saved_kb'] / 1024:.0f} MB",
                              flush=True)
                        results[program.name].append(result)
                info_kb = info_peak(args.build, books["plist"], args.runs)
                print_table(records, os.path.getsize(books["plist"]), os.path.getsize(books["xhb"]),
                            results["Kelvaro"], results["HomeBank"], info_kb, args.runs)
    finally:
        x.close()
        stop(server)


if __name__ == "__main__":
    main()

"""Drives the real yingxia.exe under Wine for end-to-end tests.

The Wine environment (WINEPREFIX, DISPLAY, zh_CN locale) is set up by scripts/test.sh; every
case gets a fresh program folder with its own System.ini, and one yxdriver.exe process in the
same prefix finds, reads and clicks the program's windows for it.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import traceback

from PIL import Image

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def _control_ids():
    """The main window's control ids by role, read from the design table the program is built from."""
    design = open(os.path.join(ROOT, "app", "MainWindowDesign.h"), encoding="utf-8").read()
    ids = {name: int(number) for name, number in re.findall(r"\{Control::(\w+),.*, (\d+)\},\n", design)}
    if len(ids) != 10:
        raise RuntimeError(f"app/MainWindowDesign.h: expected 10 controls, read {len(ids)}")
    return ids


CONTROL_IDS = _control_ids()
IDOK, IDYES, IDNO = 1, 6, 7


def gbk(text):
    return text.encode("gbk")


def hexs(data):
    return data.hex() if data else "-"


def unhex(word):
    return b"" if word == "-" else bytes.fromhex(word)


def windows_path(unix_path):
    return "Z:" + os.path.abspath(unix_path).replace("/", "\\")


class DriverError(Exception):
    pass


class Driver:
    """One yxdriver.exe, answering a line per command."""

    def __init__(self, build):
        exe = os.path.join(build, "tests", "e2e", "yxdriver.exe")
        self.proc = subprocess.Popen(["wine", exe], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, bufsize=0)

    def __call__(self, *words):
        line = " ".join(str(w) for w in words) + "\n"
        self.proc.stdin.write(line.encode())
        self.proc.stdin.flush()
        answer = self.proc.stdout.readline().decode(errors="replace").strip()
        if not answer:
            raise DriverError("driver ended")
        return answer

    def ok(self, *words):
        answer = self(*words)
        if not answer.startswith("ok"):
            raise DriverError(f"{' '.join(map(str, words))}: {answer}")
        return answer[3:].split()

    def close(self):
        try:
            self.proc.stdin.write(b"quit\n")
            self.proc.stdin.flush()
            self.proc.wait(timeout=10)
        except Exception:
            self.proc.kill()


class MessageBox:
    def __init__(self, words):
        self.hwnd = words[0]
        self.title = unhex(words[1])
        self.text = unhex(words[2])
        self.buttons = [int(b) for b in words[3].strip(",").split(",") if b and b != "-"]
        self.icon = words[4]  # question, error, information, warning, none or unknown
        self.owner = words[5]


class App:
    """One run of yingxia.exe from its own folder."""

    def __init__(self, harness, ini=None, folder=None):
        self.h = harness
        self.dir = folder or tempfile.mkdtemp(prefix="yx-app-", dir=harness.work)
        shutil.copy(harness.exe, os.path.join(self.dir, "yingxia.exe"))
        if ini is not None:
            with open(self.ini_path, "wb") as f:
                f.write(ini)
        self.proc = None
        self.hwnd = None

    @property
    def ini_path(self):
        return os.path.join(self.dir, "System.ini")

    def ini(self):
        with open(self.ini_path, "rb") as f:
            return f.read()

    def start(self, cwd=None, wait_window=True, args=()):
        self.proc = subprocess.Popen(["wine", windows_path(os.path.join(self.dir, "yingxia.exe")), *args],
                                     cwd=cwd or self.h.work, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if wait_window:
            self.hwnd = self.find_main()
        return self

    def find_main(self, timeout_ms=15000):
        return self.h.driver.ok("find", "YxMainWindow", "-", timeout_ms)[0]

    def control(self, name):
        return self.h.driver.ok("control", self.hwnd, CONTROL_IDS[name])[0]

    def caption(self):
        return unhex(self.h.driver.ok("text", self.hwnd)[0])

    def text(self, name):
        return unhex(self.h.driver.ok("text", self.control(name))[0])

    def wide_text(self, name=None):
        """The caption or a control's text as a Unicode program reads it (WM_GETTEXT, W)."""
        window = self.control(name) if name else self.hwnd
        return unhex(self.h.driver.ok("wtext", window)[0]).decode("utf-16-le")

    def set_wide_text(self, name, text):
        self.h.driver.ok("wsettext", self.control(name), hexs(text.encode("utf-16-le")))

    def set_text(self, name, data):
        self.h.driver.ok("settext", self.control(name), hexs(data))

    def checked(self, name):
        return self.h.driver.ok("check", self.control(name))[0] == "1"

    def click(self, name):
        self.h.driver.ok("click", self.control(name))

    def rect(self, name=None):
        """(left, top, right, bottom, client width, client height) in screen pixels."""
        return tuple(int(v) for v in self.h.driver.ok("rect", self.control(name) if name else self.hwnd))

    def child_rect(self, name):
        """(left, top, width, height) of a control inside its parent's client area."""
        return tuple(int(v) for v in self.h.driver.ok("crect", self.control(name)))

    def visible(self):
        return self.h.driver.ok("state", self.hwnd)[1] == "1"

    def wait_painted(self, what="the main window", timeout=60):
        """Waits until the window is shown and has painted itself and its controls; a window that
        never does fails the case here, with its screenshot."""
        if self.h.driver("painted", self.hwnd, int(timeout * 1000)) != "ok":
            raise AssertionError(f"{what} never painted within {timeout} s")

    def message_box(self, timeout_ms=30000):
        """The box that appears within the time; a case whose box never comes fails here."""
        answer = self.h.driver("findbox", 0, timeout_ms)
        if not answer.startswith("ok"):
            raise AssertionError(f"no message box appeared within {timeout_ms / 1000:g} s")
        return MessageBox(answer[3:].split())

    def box_shown_now(self):
        """The box shown at this moment, or None: for a case that has proved first that the
        program is past the point where it would show one."""
        answer = self.h.driver("findbox", 0, 0)
        return MessageBox(answer[3:].split()) if answer.startswith("ok") else None

    def answer(self, box, button):
        """Presses a box's button and waits until the box is gone, so the next search cannot
        find it again while it closes."""
        self.h.driver.ok("boxclick", box.hwnd, button)
        wait_for(lambda: self.h.driver.ok("state", box.hwnd)[0] == "0", "the box never closed")

    def close(self):
        self.h.driver.ok("close", self.hwnd)

    def wait_exit(self, timeout=60):
        return self.proc.wait(timeout=timeout)

    def kill(self):
        if self.proc and self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()


# The display settings Wine reads when its server starts: the display scale, and whether monitors
# come from Xinerama (as a nested Xephyr with several screens reports them) instead of XRandR.
DISPLAY_SETTINGS = """REGEDIT4

[HKEY_CURRENT_USER\\Control Panel\\Desktop]
"LogPixels"=dword:{dpi:08x}

[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]
"UseXRandR"={xrandr}
"""


class Harness:
    def __init__(self, build):
        self.build = build
        self.exe = os.path.join(build, "yingxia.exe")
        self.work = tempfile.mkdtemp(prefix="yx-e2e-")
        self.display = os.environ.get("DISPLAY", "")
        self.xephyr = None
        self.reconfigured = os.path.exists(self._marker())
        if self.reconfigured:  # left behind by a run that did not finish
            self._restart_wine(96, self.display)
            self.reconfigured = False
        self.driver = Driver(build)
        self.apps = []

    @staticmethod
    def _marker():
        """Present in the prefix while its display settings are not the defaults."""
        return os.path.join(os.environ.get("WINEPREFIX", ""), ".yx-display-changed")

    def _restart_wine(self, dpi, display):
        subprocess.run(["wineserver", "-k"], stderr=subprocess.DEVNULL)
        subprocess.run(["wineserver", "-w"], stderr=subprocess.DEVNULL)
        settings = os.path.join(self.work, "display.reg")
        with open(settings, "w", encoding="ascii") as f:
            f.write(DISPLAY_SETTINGS.format(dpi=dpi, xrandr='"N"' if display != self.display else "-"))
        env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
        subprocess.run(["wine", "reg", "import", windows_path(settings)], env=env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=True)
        subprocess.run(["wineserver", "-k"], stderr=subprocess.DEVNULL)
        subprocess.run(["wineserver", "-w"], stderr=subprocess.DEVNULL)
        os.environ["DISPLAY"] = display
        if dpi != 96 or display != self.display:
            open(self._marker(), "w").close()
        elif os.path.exists(self._marker()):
            os.remove(self._marker())

    def reconfigure(self, dpi=96, display=None):
        """Runs the following programs at another display scale or on another display. Wine reads
        both when its server starts, so the prefix's wineserver is restarted: a few seconds, for
        cases grouped by setting. reconfigure() goes back to 96 DPI on the run's own display."""
        display = display or self.display
        if not self.reconfigured and dpi == 96 and display == self.display:
            return
        self.end_case()
        self.driver.close()
        self._restart_wine(dpi, display)
        self.reconfigured = dpi != 96 or display != self.display
        self.driver = Driver(self.build)

    def start_xephyr(self, *screens):
        """A nested X server on the run's display with one screen per size, side by side, joined
        by Xinerama into one desktop; returns its display name."""
        read_end, write_end = os.pipe()
        args = ["Xephyr", "-displayfd", str(write_end), "+xinerama", "-nolisten", "tcp"]
        for size in screens:
            args += ["-screen", size]
        self.xephyr = subprocess.Popen(args, pass_fds=(write_end,), env=dict(os.environ, DISPLAY=self.display),
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as f:
            number = f.readline().strip()
        if not number:
            raise DriverError("Xephyr did not start")
        return ":" + number

    def stop_xephyr(self):
        if self.xephyr:
            self.xephyr.kill()
            self.xephyr.wait()
            self.xephyr = None

    def app(self, ini=None, folder=None):
        app = App(self, ini, folder)
        self.apps.append(app)
        return app

    def use_locale(self, lang):
        """Runs the following Wine programs under the Unix locale `lang`, which sets Wine's ANSI
        code page. The prefix's wineserver keeps the code page it started with, so it and the
        driver are restarted; the prefix itself stays."""
        if os.environ.get("LANG") == lang:
            return
        self.end_case()
        self.driver.close()
        subprocess.run(["wineserver", "-k"], check=False)
        subprocess.run(["wineserver", "-w"], check=False)
        os.environ["LANG"] = os.environ["LC_ALL"] = lang
        self.driver = Driver(self.build)

    def screenshot(self, path):
        subprocess.run(["import", "-window", "root", path], check=False,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def screen(self, name):
        """The whole display as an RGB image; the screenshot stays in the build folder as `name`
        for a person to look at."""
        path = os.path.join(self.build, name)
        self.screenshot(path)
        with Image.open(path) as image:
            return image.convert("RGB")

    def show_on_root(self, picture):
        """Shows a picture file (or an ImageMagick colour like "xc:black") as the desktop."""
        # display exits with 1 even when the background was set.
        subprocess.run(["display", "-window", "root", picture], check=False, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        self.root_shown = picture != "xc:black"

    root_shown = False

    def begin_case(self):
        """Every case starts from the same display: the default scale, monitors and code page, no
        window of an earlier case, a plain desktop, the pointer parked in the bottom-right corner.
        A case that changed any of it and did not put it back fails the next one here."""
        assert not self.reconfigured and os.environ.get("DISPLAY") == self.display, \
            "an earlier case left the display reconfigured"
        assert self.driver.ok("dpi") == ["96"], f"the display scale is {self.driver.ok('dpi')[0]} DPI, not 96"
        assert self.driver.ok("acp") == ["936"], f"the ANSI code page is {self.driver.ok('acp')[0]}, not 936"
        width, height = (int(v) for v in self.driver.ok("screen"))
        assert self.driver.ok("monitors") == ["0", "0", str(width), str(height), "1"], \
            f"the monitors are {self.driver.ok('monitors')}, not one screen"
        ours = {"YxMainWindow", "CaptureOverlay", "#32770", "#32768"}
        left = [unhex(word.split(":")[0]).decode(errors="replace") for word in self.driver.ok("toplevels")]
        assert not ours.intersection(left), f"windows of an earlier case are still shown: {left}"
        assert self.driver.ok("runvalue") == ["none"], "a start-with-Windows value of an earlier case is left"

        # The capture key is free: a killed copy's registration is gone once the wineserver has
        # seen it end, and a case that starts the program before that finds the key taken.
        def capture_key_free():
            if not self.driver("holdkey", 0x3, 0x58).startswith("ok"):  # Ctrl+Alt+X
                return False
            self.driver("freekey")
            return True
        wait_for(capture_key_free, "Ctrl+Alt+X is still held by a program of an earlier case")
        if self.root_shown:
            self.show_on_root("xc:black")
        subprocess.run(["xdotool", "mousemove", str(width - 1), str(height - 1)], check=True)

    def end_case(self):
        """Leaves no program or box of a case behind for the next one."""
        for app in self.apps:
            app.kill()
        self.apps = []
        # Boxes of a killed program go with it; one of another process is closed.
        def no_box_left():
            answer = self.driver("findbox", 0, 0)
            if not answer.startswith("ok"):
                return True
            self.driver("close", answer.split()[1])
            return False
        wait_for(no_box_left, "a message box left by the case would not close", timeout=30, step=0.2)
        # A bitmap a case leaves on the clipboard would be saved by the next case's first poll.
        self.driver("empty")
        # A key the driver took for another program, and a start-with-Windows value, are the case's.
        self.driver("freekey")
        self.driver("delrunvalue")

    def close(self):
        if self.reconfigured:
            self.reconfigure()
        self.stop_xephyr()
        self.end_case()
        self.driver.close()
        shutil.rmtree(self.work, ignore_errors=True)


def wait_until(predicate, timeout=30.0, step=0.1):
    """The predicate's first true value, or its last false one when the time is up: for
    `assert wait_until(...)`, where a timeout fails at once."""
    end = time.monotonic() + timeout
    while True:
        value = predicate()
        if value or time.monotonic() >= end:
            return value
        time.sleep(step)


def wait_for(predicate, failure, timeout=30.0, step=0.1):
    """The predicate's first true value; when the time is up the case fails with `failure`
    (what never happened), so no caller can take a timeout for a result."""
    value = wait_until(predicate, timeout, step)
    if not value:
        raise AssertionError(f"{failure} (waited {timeout:g} s)")
    return value


def run_cases(cases, fixture, label, shot_folder, after_each=None, before_each=None):
    """Runs (name, case) pairs on `fixture`, printing one line per case; a failure also prints
    its traceback and a screenshot of the display. Returns (passed, failed)."""
    passed = failed = 0
    for name, case in cases:
        start = time.monotonic()
        try:
            if before_each:
                before_each()
            case(fixture)
            passed += 1
            print(f"PASS {name} ({time.monotonic() - start:.1f} s)", flush=True)
        except Exception:
            failed += 1
            print(f"FAIL {name} ({time.monotonic() - start:.1f} s)", flush=True)
            traceback.print_exc(file=sys.stdout)
            shot = os.path.join(shot_folder, f"{label}-fail-{name}.png")
            fixture.screenshot(shot)
            print(f"     screenshot: {shot}", flush=True)
        finally:
            if after_each:
                after_each()
    return passed, failed

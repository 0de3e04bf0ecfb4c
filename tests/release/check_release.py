"""Checks the release that scripts/package.sh wrote to dist/, the way a Windows user meets it:
the portable zip, the exe's icon and version, and the installer's silent install, first start,
reinstall and silent uninstall; then the same installer on an English Windows, which speaks
English in its pages, its shortcut and its entry in the Apps list, and installs ReadMe.txt.

Usage: check_release.py --build BUILD_WIN --dist DIST. Prints one line per case and ends with
"release: N passed, N failed". Runs in a Wine prefix of its own (tests/release/run.sh makes it),
with the display and locale of scripts/wine-session.sh.
"""
import argparse
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
from yx import Driver, DriverError, gbk, hexs, run_cases, unhex, wait_for, wait_until  # noqa: E402

NAME = "映匣"
ENGLISH_NAME = "映匣 (Yingxia)"
UNINSTALL_KEY = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\yingxia"
SHIPPED = ("yingxia.exe", "使用说明.txt", "ReadMe.txt", "LICENSE.txt")
MAGENTA = (255, 0, 255)


class Release:
    def __init__(self, build, dist):
        self.build, self.dist = build, dist
        cache = open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8").read()
        self.version = next(line.split("=", 1)[1] for line in cache.splitlines()
                            if line.startswith("CMAKE_PROJECT_VERSION:STATIC="))
        self.zip = os.path.join(dist, f"yingxia-{self.version}-win64.zip")
        self.setup = os.path.join(dist, f"yingxia-{self.version}-setup.exe")
        self.prefix = os.environ["WINEPREFIX"]
        users = [u for u in glob.glob(os.path.join(self.prefix, "drive_c", "users", "*")) if not u.endswith("Public")]
        assert len(users) == 1, users
        self.user = os.path.basename(users[0])
        self.home = users[0]
        self.work = tempfile.mkdtemp(prefix="yx-release-")
        self.driver = Driver(build)
        self.programs = []

    # Where the installer puts things, as Unix paths in the prefix and as Windows paths.
    @property
    def install_dir(self):
        return os.path.join(self.home, "AppData", "Local", "Programs", NAME)

    def windows(self, *parts):
        return "C:\\users\\" + self.user + "\\" + "\\".join(parts)

    def shortcut_named(self, name):
        return os.path.join(self.home, "AppData", "Roaming", "Microsoft", "Windows", "Start Menu", "Programs",
                            name + ".lnk")

    @property
    def shortcut(self):
        return self.shortcut_named(NAME)

    def use_locale(self, lang):
        """Runs what follows under the Unix locale `lang` (its code page and user interface
        language): the prefix's wineserver keeps the one it started with, so it and the driver
        are restarted."""
        self.driver.close()
        subprocess.run(["wineserver", "-k"], stderr=subprocess.DEVNULL)
        subprocess.run(["wineserver", "-w"], stderr=subprocess.DEVNULL)
        os.environ["LANG"] = os.environ["LC_ALL"] = lang
        self.driver = Driver(self.build)

    def wide_reg(self, name):
        """A text value of the uninstall entry read as Unicode; None when it is missing."""
        words = self.driver.ok("wregvalue", hexs(UNINSTALL_KEY.encode("utf-16-le")), hexs(name.encode("utf-16-le")))
        return None if words[0] == "missing" else unhex(words[0]).decode("utf-16-le")

    def reg(self, name):
        """(kind, value) of a value in the uninstall entry; kind is "missing" when there is none."""
        words = self.driver.ok("regvalue", hexs(gbk(UNINSTALL_KEY)), hexs(gbk(name)))
        if words[0] == "sz":
            return "sz", unhex(words[1]).decode("gbk")
        return words[0], int(words[1]) if words[0] == "dword" else None

    def entry_gone(self):
        """True once the uninstall entry is removed; a value read while the uninstaller deletes it
        may come back unreadable, which is not gone yet."""
        try:
            return self.reg("DisplayName")[0] == "missing"
        except DriverError:
            return False

    def wine(self, *args, timeout=120):
        return subprocess.run(["wine", *args], cwd=self.work, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL, timeout=timeout).returncode

    def start(self, *args):
        proc = subprocess.Popen(["wine", *args], cwd=self.work, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        self.programs.append(proc)
        return proc

    def screenshot(self, path):
        subprocess.run(["import", "-window", "root", path], check=False,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def close(self):
        for proc in self.programs:
            if proc.poll() is None:
                proc.kill()
                proc.wait()
        self.driver.close()
        shutil.rmtree(self.work, ignore_errors=True)


def icon_image(size):
    """The committed icon's picture at one size, RGBA."""
    ico = Image.open(os.path.join(ROOT, "assets", "yingxia.ico"))
    return ico.ico.getimage((size, size)).convert("RGBA")


def over(rgba, background):
    """Straight-alpha pixel composited over a background colour."""
    r, g, b, a = rgba
    return tuple(round((c * a + bg * (255 - a)) / 255) for c, bg in zip((r, g, b), background))


def assert_icon_pixels(rgb_hex, size, what):
    """Pixels the driver drew over magenta are the committed icon's at that size."""
    data = unhex(rgb_hex)
    assert len(data) == size * size * 3, f"{what}: {len(data)} bytes for {size} px"
    expected = icon_image(size)
    worst = 0
    for y in range(size):
        for x in range(size):
            want = over(expected.getpixel((x, y)), MAGENTA)
            got = tuple(data[(y * size + x) * 3:(y * size + x) * 3 + 3])
            worst = max(worst, max(abs(a - b) for a, b in zip(want, got)))
    assert worst <= 3, f"{what}: the {size} px icon differs from assets/yingxia.ico by up to {worst}"


def find_icon_in(shot, size):
    """Whether the committed icon at `size` appears somewhere in the picture (opaque pixels only)."""
    icon = icon_image(size)
    opaque = [(x, y, icon.getpixel((x, y))[:3]) for y in range(size) for x in range(size)
              if icon.getpixel((x, y))[3] == 255]
    pixels = shot.load()
    for top in range(shot.height - size + 1):
        for left in range(shot.width - size + 1):
            if all(max(abs(a - b) for a, b in zip(pixels[left + x, top + y][:3], c)) <= 2 for x, y, c in opaque):
                return True
    return False


def read_text(data):
    assert data.startswith(b"\xef\xbb\xbf"), "no UTF-8 byte-order mark for Notepad"
    assert b"\n" not in data.replace(b"\r\n", b""), "line ends are not all CRLF"
    return data[3:].decode("utf-8")


def test_portable_zip_holds_the_program_the_guide_and_the_licence(r):
    assert sorted(os.listdir(r.dist)) == sorted([os.path.basename(r.zip), os.path.basename(r.setup)])
    with zipfile.ZipFile(r.zip) as z:
        infos = z.infolist()
        assert sorted(i.filename for i in infos) == sorted(SHIPPED)
        guide_info = next(i for i in infos if i.filename == "使用说明.txt")
        assert guide_info.flag_bits & 0x800, "the Chinese name is not marked as UTF-8"
        guide = read_text(z.read("使用说明.txt"))
        licence = read_text(z.read("LICENSE.txt"))
        exe = z.read("yingxia.exe")
        readme = read_text(z.read("ReadMe.txt"))
    assert exe[:2] == b"MZ"
    assert guide.splitlines()[0] == f"{NAME} {r.version} 使用说明"
    for topic in ("检测", "保存目录", "System.ini", "%LOCALAPPDATA%\\Programs\\映匣", "卸载", "MIT", "语言"):
        assert topic in guide, f"the guide does not mention {topic}"
    assert readme.splitlines()[0] == f"{ENGLISH_NAME} {r.version} - Read me"
    for topic in ("Detect", "Save folder", "Keep the picture on the clipboard", "Ctrl+Alt+X", "System.ini",
                  "%LOCALAPPDATA%\\Programs\\映匣", "Uninstall", "Language", "MIT"):
        assert topic in readme, f"ReadMe.txt does not mention {topic}"
    assert "@VERSION@" not in guide + readme
    assert licence.startswith("MIT License") and "映匣" in licence


def test_exe_carries_the_icon_and_the_version(r):
    with zipfile.ZipFile(r.zip) as z:
        z.extract("yingxia.exe", r.work)
    path = gbk("Z:" + os.path.join(r.work, "yingxia.exe").replace("/", "\\"))
    words = r.driver.ok("version", hexs(path))
    fixed, product, file_version, description, copyright_ = words[0], *(unhex(w).decode("utf-8") for w in words[1:])
    assert fixed == r.version + ".0" and file_version == r.version
    assert product == NAME and NAME in description
    assert copyright_.startswith("Copyright ©") and "MIT" in copyright_

    # The large icon as Explorer extracts it; the 16 px one is checked in the window's caption.
    words = r.driver.ok("icons", hexs(path))
    assert words[0] == "1", f"{words[0]} icons in the exe"
    assert_icon_pixels(words[2], int(words[1]), "large icon")


def imported_dlls(exe):
    """The DLL names in an exe's import table, lower case."""
    dump = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", exe], check=True, capture_output=True,
                          text=True).stdout
    return {line.split(":", 1)[1].strip().lower() for line in dump.splitlines()
            if line.strip().startswith("DLL Name:")}


def test_exe_loads_neither_gdiplus_nor_ole_automation(r):
    # The program encodes and draws on its own; GDI+ (and oleaut32 with it) serve only the tests
    # as a yardstick, and linking them into the product by mistake goes unnoticed otherwise.
    with zipfile.ZipFile(r.zip) as z:
        z.extract("yingxia.exe", r.work)
    dlls = imported_dlls(os.path.join(r.work, "yingxia.exe"))
    assert "kernel32.dll" in dlls and "user32.dll" in dlls, f"no import table read: {sorted(dlls)}"
    unwanted = sorted(dlls & {"gdiplus.dll", "oleaut32.dll"})
    assert not unwanted, f"the program imports {unwanted}"


def test_silent_install_first_start_reinstall_and_silent_uninstall(r):
    exe = os.path.join(r.install_dir, "yingxia.exe")
    ini = os.path.join(r.install_dir, "System.ini")
    assert not os.path.exists(r.install_dir) and r.reg("DisplayName")[0] == "missing", "the prefix is not fresh"

    assert r.wine(r.setup, "/S") == 0
    assert sorted(os.listdir(r.install_dir)) == sorted(SHIPPED + ("uninstall.exe",))
    with zipfile.ZipFile(r.zip) as z:
        assert open(exe, "rb").read() == z.read("yingxia.exe"), "the installer and the zip ship different programs"
    assert os.path.isfile(r.shortcut)
    windows_dir = r.windows("AppData", "Local", "Programs", NAME)
    assert r.reg("DisplayName") == ("sz", NAME)
    assert r.reg("DisplayVersion") == ("sz", r.version)
    assert r.reg("Publisher")[0] == "sz" and r.reg("Publisher")[1]
    assert r.reg("DisplayIcon") == ("sz", windows_dir + "\\yingxia.exe")
    assert r.reg("UninstallString") == ("sz", f'"{windows_dir}\\uninstall.exe"')
    size_kb = r.reg("EstimatedSize")
    on_disk = sum(os.path.getsize(os.path.join(r.install_dir, f)) for f in os.listdir(r.install_dir)) // 1024
    assert size_kb[0] == "dword" and abs(size_kb[1] - on_disk) <= 8, (size_kb, on_disk)

    # First start, through the Start-menu shortcut: the window shows the icon in its caption, and
    # closing it writes System.ini beside the program. (Started from a shortcut, the program is no
    # child of `start`, which returns at once; the driver waits for its process.)
    r.start("start", r.windows("AppData", "Roaming", "Microsoft", "Windows", "Start Menu", "Programs", NAME + ".lnk"))
    window = r.driver.ok("find", "YxMainWindow", "-", 15000)[0]
    process = r.driver.ok("state", window)[3]
    left, top, right, _, _, _ = (int(v) for v in r.driver.ok("rect", window))
    # A first start in a fresh prefix paints late: wait for the paint, then for the screen.
    assert r.driver("painted", window, 60000) == "ok", "the installed program's window never painted"
    shot_path = os.path.join(r.work, "window.png")

    def caption_shows_icon():
        r.screenshot(shot_path)
        with Image.open(shot_path) as shot:
            return find_icon_in(shot.convert("RGB").crop((left, top, right, top + 40)), 16)
    wait_for(caption_shows_icon, "the window's caption never showed the 16 px icon", timeout=60, step=0.5)
    # Installing over a running copy is refused (its exe is open, and it writes System.ini on close).
    assert r.wine(r.setup, "/S") == 2
    assert not os.path.exists(ini)
    r.driver.ok("close", window)
    assert r.driver.ok("waitexit", process, 15000) == ["0"]
    assert open(ini, "rb").read().startswith(gbk("[系统配置]"))

    # Installing again over it keeps the user's settings.
    settings = open(ini, "rb").read() + gbk("\r\n保存提示=1")
    open(ini, "wb").write(settings)
    assert r.wine(r.setup, "/S") == 0
    assert open(ini, "rb").read() == settings

    # Pictures saved into a folder inside the program's folder (a relative save folder) survive.
    pictures = os.path.join(r.install_dir, "截图")
    os.makedirs(pictures)
    open(os.path.join(pictures, "2026121216305.jpg"), "wb").write(b"\xff\xd8picture")
    # Start with Windows, as the tray's menu sets it for the installed program.
    run_value = f'"{windows_dir}\\yingxia.exe" /tray'
    r.driver.ok("setrunvalue", run_value.encode("utf-16-le").hex())
    # The uninstaller runs a copy of itself from the temp folder and returns at once: the entry,
    # removed last, tells when it has finished.
    assert r.wine(os.path.join(r.install_dir, "uninstall.exe"), "/S") == 0
    assert wait_until(lambda: r.entry_gone(), timeout=30), "the uninstall entry stays"
    assert r.driver.ok("runvalue") == ["none"], "the start-with-Windows value of the installed program stays"
    assert sorted(os.listdir(r.install_dir)) == ["截图"]
    assert os.listdir(pictures) == ["2026121216305.jpg"]
    assert not os.path.exists(r.shortcut)


def installer_window(r, title):
    """The installer's window once its title matches, and its texts: its controls' and its page's."""
    def shown():
        answer = r.driver("find", "#32770", "-", 0)
        if not answer.startswith("ok"):
            return None
        window = answer.split()[1]
        return window if re.fullmatch(title, unhex(r.driver.ok("wtext", window)[0]).decode("utf-16-le")) else None
    window = wait_for(shown, f"no installer window titled {title}", timeout=60, step=0.5)
    texts = [unhex(word.split(":")[3]).decode("utf-16-le") for word in r.driver.ok("children", window)]
    return window, texts


def test_an_english_windows_gets_the_installer_the_shortcut_and_the_apps_entry_in_english(r):
    exe = os.path.join(r.install_dir, "yingxia.exe")
    # The folder may hold the pictures an earlier case saved in it, which uninstalling keeps.
    kept = sorted(os.listdir(r.install_dir)) if os.path.exists(r.install_dir) else []
    assert not os.path.exists(exe) and r.wide_reg("DisplayName") is None, "the prefix is not fresh"
    try:
        r.use_locale("C.UTF-8")
        assert r.driver.ok("acp") == ["1252"]
        # Its first page, as a user meets it: English, and nothing asked about the language.
        setup = r.start(r.setup)
        window, texts = installer_window(r, re.escape(ENGLISH_NAME) + r" [0-9.]+ Setup *")
        assert "Cancel" in texts and "&Install" in texts, texts
        assert any("映匣 (Yingxia)" in text for text in texts), f"the page does not name the program: {texts}"
        for text in texts:
            assert not re.search("[\u2e80-\u9fff]", text.replace(NAME, "")), f"not English: {text}"
        r.screenshot(os.path.join(r.build, "release-installer-english.png"))
        r.driver.ok("boxclick", window, 2)  # Cancel: nothing installed
        assert setup.wait(timeout=60) is not None
        assert not os.path.exists(exe)

        assert r.wine(r.setup, "/S") == 0
        assert sorted(os.listdir(r.install_dir)) == sorted(SHIPPED + ("uninstall.exe",) + tuple(kept))
        readme = read_text(open(os.path.join(r.install_dir, "ReadMe.txt"), "rb").read())
        assert readme.startswith(ENGLISH_NAME)
        shortcut = r.shortcut_named(ENGLISH_NAME)
        assert os.path.isfile(shortcut) and not os.path.exists(r.shortcut), os.listdir(os.path.dirname(shortcut))
        windows_shortcut = r.windows("AppData", "Roaming", "Microsoft", "Windows", "Start Menu", "Programs",
                                     ENGLISH_NAME + ".lnk")
        target, description = (unhex(w).decode("utf-16-le")
                               for w in r.driver.ok("shortcut", hexs(windows_shortcut.encode("utf-16-le"))))
        assert target.endswith("\\yingxia.exe") and description == "Saves screenshots automatically", (target, description)
        assert r.wide_reg("DisplayName") == ENGLISH_NAME
        assert r.wide_reg("Publisher") == "映匣 (yingxia) contributors"

        assert r.wine(os.path.join(r.install_dir, "uninstall.exe"), "/S") == 0
        assert wait_until(lambda: r.wide_reg("DisplayName") is None, timeout=30), "the uninstall entry stays"
        assert (sorted(os.listdir(r.install_dir)) if os.path.exists(r.install_dir) else []) == kept
        assert not os.path.exists(shortcut)
    finally:
        r.use_locale("zh_CN.UTF-8")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--dist", required=True)
    args = parser.parse_args()
    release = Release(os.path.abspath(args.build), os.path.abspath(args.dist))
    cases = [(name, case) for name, case in globals().items() if name.startswith("test_") and callable(case)]
    try:
        passed, failed = run_cases(cases, release, "release", args.build)
    finally:
        release.close()
    print(f"release: {passed} passed, {failed} failed", flush=True)
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())

"""The main job in the real yingxia.exe: bitmaps on the clipboard become files, the clipboard
gets the path, the caption counts, and the boxes appear where the user must decide or know."""
import os
import re
import struct
import subprocess
import time

import pictures
from PIL import Image
from yx import IDNO, IDOK, IDYES, gbk, unhex, wait_for, wait_until, windows_path

SECTION = gbk("[系统配置]")
NAME = re.compile(r"^\d{9,14}(_\d+)?\.(png|jpg)$")
ERROR_PATH_NOT_FOUND = 3


def system_words(h, code):
    """The system's words for a Win32 error code, in the user's language, less the line end."""
    answer = h.driver.ok("syserror", code)
    return unhex(answer[0]).rstrip(b"\r\n ") if answer else b""


def detecting(h, folder, extra=b"", png=True):
    """Starts the program on `folder` with a 0.5 s period and switches detection on."""
    ini = (SECTION + gbk("\r\n检测周期(秒)=0.5\r\n保存位置=") + (b"1" if png else b"0") + gbk("\r\n保存地址=")
           + folder + extra)
    app = h.app(ini).start()
    app.click("DetectionButton")
    box = app.message_box()
    assert (box.title, box.text, box.icon) == (gbk("系统提示!!"), gbk("开启第三方检测成功! 检测周期 [ 0.5 秒 ]"),
                                               "information")
    app.answer(box, IDOK)
    assert app.text("DetectionButton") == gbk("停止")
    return app


def put_dib(h, data):
    path = os.path.join(h.work, "clip.dib")
    with open(path, "wb") as f:
        f.write(data)
    h.driver.ok("putdib", windows_path(path).encode().hex())


def put_bitmap(h, pixels):
    path = os.path.join(h.work, "clip.bmp")
    pictures.write_bmp(path, pixels)
    h.driver.ok("putbitmap", windows_path(path).encode().hex())


# What ends a log line when the program that copied the content is known.
PROGRAM = r"( \[[^]]+\])?"


def log_line(app, pattern):
    """The first line of the program's yingxia.log (written on a thread of its own, so waited
    for) that matches the pattern after its time, or None when none came."""
    path = os.path.join(app.dir, "yingxia.log")

    def find():
        if not os.path.exists(path):
            return None
        with open(path, encoding="utf-8") as f:
            for line in f.read().splitlines():
                if re.fullmatch(r"\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} " + pattern, line):
                    return line
        return None
    return wait_until(find)


def clipboard_text(h):
    answer = h.driver("gettext")
    return unhex(answer.split()[1]) if answer.startswith("ok") else None


def new_files(folder, known):
    """Finished files only: a picture is written to a temporary file first, then renamed."""
    if not os.path.isdir(folder):
        return []
    return sorted(set(f for f in os.listdir(folder) if not f.endswith(".tmp")) - set(known))


def wait_saved(h, folder, known, count=1, prefix=None):
    """Waits for `count` new files in `folder` and for the last one's path on the clipboard:
    `prefix` (by default the folder's Windows path and a backslash) and its name."""
    files = wait_for(lambda: len(new_files(folder, known)) >= count and new_files(folder, known),
                     f"{count} new file(s) never arrived in {folder}: {new_files(folder, known)}", timeout=60)
    assert len(files) == count, f"expected {count} new file(s), found {files}"
    # The path replaces the bitmap as the cycle's last step.
    path = (windows_path(folder).encode() + b"\\" if prefix is None else prefix) + files[-1].encode()
    assert wait_until(lambda: clipboard_text(h) == path), (clipboard_text(h), path)
    return files


def test_every_dib_layout_is_saved_with_its_pixels_and_the_path_replaces_it(h):
    folder = os.path.join(h.work, "shots")
    os.makedirs(folder)
    app = detecting(h, windows_path(folder).encode() + b"\\")
    saved = []
    for count, layout in enumerate(pictures.LAYOUTS, start=1):
        # A picture of its own each: the same pixels again would be the same picture.
        data, expected = pictures.dib(layout, width=12 + count)
        put_dib(h, data)
        name = wait_saved(h, folder, saved)[0]
        saved.append(name)
        assert NAME.match(name) and name.endswith(".png"), name
        assert clipboard_text(h) == windows_path(folder).encode() + b"\\" + name.encode()
        assert pictures.largest_difference(pictures.rgb_pixels(os.path.join(folder, name)), expected) == 0, layout
        assert app.caption() == gbk(f"映匣 V 1.0 第 [ {count} ] 个.")
    assert not [f for f in os.listdir(folder) if not NAME.match(f)], "no temporary file may stay behind"


def test_every_dib_layout_is_saved_as_jpeg_as_close_as_libjpeg_at_the_same_settings(h):
    folder = os.path.join(h.work, "jpegs")
    os.makedirs(folder)
    detecting(h, windows_path(folder).encode(), png=False)
    saved = []
    for count, layout in enumerate(pictures.LAYOUTS):
        data, expected = pictures.dib(layout, width=29 + count, height=19)
        put_dib(h, data)
        name = wait_saved(h, folder, saved)[0]
        saved.append(name)
        assert name.endswith(".jpg"), name
        got = pictures.rgb_pixels(os.path.join(folder, name))
        yardstick = pictures.jpeg_yardstick(expected, os.path.join(h.work, "yardstick.jpg"))
        ours, theirs = pictures.mean_difference(got, expected), pictures.mean_difference(yardstick, expected)
        assert ours <= theirs + 0.5, (layout, ours, theirs)


def vm_hwm_bytes(app):
    """Peak resident memory of the program's Wine process, from /proc."""
    for pid in os.listdir("/proc"):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                cmdline = f.read()
            if b"yingxia.exe" in cmdline and os.path.basename(app.dir).encode() in cmdline:
                with open(f"/proc/{pid}/status") as f:
                    for line in f:
                        if line.startswith("VmHWM:"):
                            return int(line.split()[1]) * 1024
        except OSError:
            continue
    return None


def test_a_12000_by_8000_save_peaks_below_three_times_and_a_bit_its_raw_bytes(h):
    width, height = 12000, 8000
    raw = width * height * 4
    folder = os.path.join(h.work, "huge")
    os.makedirs(folder)
    app = detecting(h, windows_path(folder).encode())
    before = vm_hwm_bytes(app)
    assert before is not None and before < raw / 2, before
    put_dib(h, pictures.banded_dib(width, height))
    files = wait_for(lambda: new_files(folder, []), "the large picture was never saved", timeout=180)
    assert wait_until(lambda: (clipboard_text(h) or b"").endswith(files[0].encode()), timeout=60)
    Image.MAX_IMAGE_PIXELS = None  # a picture this large is what the case is about
    with Image.open(os.path.join(folder, files[0])) as image:
        assert image.size == (width, height)
    peak = vm_hwm_bytes(app)
    # The clipboard's block, the copy taken out of it (the clipboard is closed before the
    # encode), and the file.
    assert peak < 3.2 * raw, f"peak {peak / 2**20:.0f} MiB for {raw / 2**20:.0f} MiB of pixels"


def test_a_screen_bitmap_is_saved_as_jpeg_and_shown_in_the_preview(h):
    folder = os.path.join(h.work, "jpeg")
    os.makedirs(folder)
    app = detecting(h, windows_path(folder).encode(), png=False)
    pixels = [[(30, 200, 60)] * 300 for _ in range(200)]
    put_bitmap(h, pixels)
    name = wait_saved(h, folder, [])[0]
    assert name.endswith(".jpg")
    with open(os.path.join(folder, name), "rb") as f:
        assert f.read(3) == b"\xff\xd8\xff"
    assert pictures.largest_difference(pictures.rgb_pixels(os.path.join(folder, name)), pixels) <= 8
    assert clipboard_text(h) == windows_path(folder).encode() + b"\\" + name.encode()
    # The preview shows the picture (it is smaller than the preview, so at its own size).
    left, top, right, bottom, _, _ = app.rect("Preview")
    centre = ((left + right) // 2, (top + bottom) // 2)

    def shown():
        screen = h.screen("e2e-preview-jpeg.png")
        return screen if max(abs(a - b) for a, b in zip(screen.getpixel(centre), (30, 200, 60))) <= 8 else None
    screen = wait_for(shown, "the preview never showed the picture")
    assert screen.getpixel((left + 3, top + 3)) == (0, 0, 0), "the preview is black around the picture"


def test_missing_folder_is_created_on_yes_and_asked_again_after_no(h):
    folder = os.path.join(h.work, "new", "deeper", "shots")
    typed = windows_path(folder).encode() + b"\\"
    app = detecting(h, typed)
    put_bitmap(h, pictures.pattern(20, 10))
    box = app.message_box()
    assert (box.title, box.text, box.buttons, box.icon) == (gbk("系统提示!!"), b"[ " + typed + gbk(" ] 不存在,是否创建？"),
                                                            [IDYES, IDNO], "question")
    app.answer(box, IDNO)
    box = app.message_box()
    assert box.text.endswith(gbk(" ] 不存在,是否创建？")), "asked again one period later"
    assert not os.path.exists(folder)
    app.answer(box, IDYES)
    name = wait_saved(h, folder, [])[0]
    assert clipboard_text(h) == typed + name.encode(), "one backslash between folder and name"
    assert pictures.largest_difference(pictures.rgb_pixels(os.path.join(folder, name)), pictures.pattern(20, 10)) == 0


def test_unwritable_folder_shows_the_write_failure_and_keeps_the_bitmap(h):
    blocker = os.path.join(h.work, "not-a-folder")
    with open(blocker, "w") as f:
        f.write("a file where the folder should be")
    app = detecting(h, windows_path(blocker).encode())
    put_bitmap(h, pictures.pattern(8, 8))
    box = app.message_box()
    # The first line as it always was; the second the system's words for the missing path.
    first, _, reason = box.text.partition(b"\n")
    match = re.fullmatch(gbk("截图保存为 \\[ ").decode("gbk") + r"(\d+\.png)" + gbk(" \\] 失败!").decode("gbk"),
                         first.decode("gbk"))
    assert match and box.title == gbk("系统提示!!") and box.icon == "error", (box.text.decode("gbk"), box.icon)
    words = system_words(h, ERROR_PATH_NOT_FOUND)
    assert words and reason == words, (box.text.decode("gbk"), words.decode("gbk"))
    app.click("DetectionButton")  # off, so the box is not asked again
    app.answer(box, IDOK)
    assert "2" in h.driver.ok("formats") or "8" in h.driver.ok("formats"), "the bitmap stays on the clipboard"
    assert app.caption() == gbk("映匣 V 1.0")
    # The log says why, with the system's words, that a user can send.
    assert log_line(app, r"#\d+ not saved: writing .*\\" + re.escape(match.group(1)) + " failed: " +
                    re.escape(words.decode("gbk")) + PROGRAM), "no log line for the failed write"


def test_undecodable_clipboard_data_shows_the_conversion_failure_once(h):
    folder = os.path.join(h.work, "bad")
    os.makedirs(folder)
    app = detecting(h, windows_path(folder).encode(), png=False)
    rgb24 = pictures.dib("rgb24")[0]
    palette8 = pictures.dib("palette8")[0]
    def with_header_field(data, offset, fmt, value):
        return data[:offset] + struct.pack(fmt, value) + data[offset + struct.calcsize(fmt):]
    damaged = [("a header without pixels", rgb24[:40]),
               ("a row cut short", rgb24[:-5]),
               ("a colour table cut short", palette8[:40 + 4 * 20]),
               # Malformed headers, once dropped without a word.
               ("30 bytes", rgb24[:30]),
               ("a height of -2^31", with_header_field(rgb24, 8, "<i", -2 ** 31)),
               ("a width of -64", with_header_field(rgb24, 4, "<i", -64)),
               ("a bit count of 0", with_header_field(rgb24, 14, "<H", 0)),
               ("no planes", with_header_field(rgb24, 12, "<H", 0))]
    for what, data in damaged:
        put_dib(h, data)
        box = app.message_box()
        assert (box.title, box.text, box.icon) == (gbk("系统提示!!"), gbk("截图转换为 jpg 失败!"), "error"), what
        app.answer(box, IDOK)
        # Four polls of 0.5 s on the same content: the box is not shown again. The next
        # content's own box proves that detection still runs.
        assert not wait_until(app.box_shown_now, timeout=2), f"the box came back for {what}"
    put_bitmap(h, pictures.pattern(5, 5))
    wait_saved(h, folder, [])


def test_a_picture_too_wide_for_jpeg_is_refused_with_its_size(h):
    # JPEG holds at most 65535 a side, and libjpeg-based readers open at most 65500.
    for width in (70000, 65501):
        folder = os.path.join(h.work, f"wide-{width}")
        os.makedirs(folder)
        app = detecting(h, windows_path(folder).encode(), png=False)
        put_dib(h, pictures._info_header(width, 1, 32, 0, False, width * 4) + b"\x80" * (width * 4))
        box = app.message_box()
        assert box is not None, f"no box for a picture {width} wide"
        assert (box.title, box.text, box.icon) == (gbk("系统提示!!"), gbk(f"截图过大 [ {width} x 1 ],无法保存为 jpg!"),
                                                   "error")
        app.click("DetectionButton")
        app.answer(box, IDOK)
        assert os.listdir(folder) == []
        app.close()
        app.wait_exit()
        # The refused picture stays on the clipboard: the next start would poll it before the
        # next one is put, on a slow machine.
        h.driver.ok("puttext", b"between the pictures".hex())


def test_notice_confirms_each_save_titled_with_the_folder_as_typed(h):
    folder = os.path.join(h.work, "noticed")
    os.makedirs(folder)
    typed = windows_path(folder).encode() + b"\\"
    app = detecting(h, typed, extra=gbk("\r\n保存提示=1"))
    put_bitmap(h, pictures.pattern(5, 5))
    box = app.message_box()
    name = os.listdir(folder)[0]
    assert (box.title, box.text, box.icon) == (typed, b" [ " + name.encode() + gbk(" ] 保存成功!"), "information")
    app.answer(box, IDOK)
    wait_saved(h, folder, [])


def test_a_name_taken_by_an_earlier_file_gets_a_number_and_nothing_is_overwritten(h):
    folder = os.path.join(h.work, "taken")
    os.makedirs(folder)
    app = detecting(h, windows_path(folder).encode())
    # Take every name of the next seconds, the way an earlier save in the same second would.
    now = time.time()
    taken = set()
    for offset in range(-1, 12):
        t = time.localtime(now + offset)
        stem = f"{t.tm_year}{t.tm_mon}{t.tm_mday}{t.tm_hour}{t.tm_min}{t.tm_sec}"
        with open(os.path.join(folder, stem + ".png"), "wb") as f:
            f.write(b"earlier screenshot")
        taken.add(stem + ".png")
    put_bitmap(h, pictures.pattern(6, 6))
    name = wait_saved(h, folder, taken)[0]
    assert re.match(r"^\d+_2\.png$", name), name
    for earlier in taken:
        with open(os.path.join(folder, earlier), "rb") as f:
            assert f.read() == b"earlier screenshot"
    assert app.caption() == gbk("映匣 V 1.0 第 [ 1 ] 个.")
    assert log_line(app, "start: .*"), "the log starts with the program"
    assert log_line(app, r"#\d+ saved " + re.escape(windows_path(os.path.join(folder, name))) + r" in \d+ ms" + PROGRAM)


def test_switching_detection_off_stops_saving_and_text_clears_the_preview(h):
    folder = os.path.join(h.work, "offon")
    os.makedirs(folder)
    app = detecting(h, windows_path(folder).encode(), extra=gbk("\r\n清空预览=1"))
    put_bitmap(h, [[(250, 250, 250)] * 40 for _ in range(40)])
    wait_saved(h, folder, [])
    # The path text is on the clipboard now: the next poll finds no bitmap and clears the preview.
    left, top, right, bottom, _, _ = app.rect("Preview")
    centre = ((left + right) // 2, (top + bottom) // 2)
    wait_for(lambda: h.screen("e2e-preview-cleared.png").getpixel(centre) == (0, 0, 0), "the preview was never cleared")

    app.click("DetectionButton")
    assert wait_until(lambda: app.text("DetectionButton") == gbk("检测"))
    put_bitmap(h, pictures.pattern(9, 9))
    # Three periods in which a running timer would have saved it; any save ends the wait.
    assert not wait_until(lambda: len(os.listdir(folder)) > 1, timeout=1.5), "no save while detection is off"
    assert app.caption() == gbk("映匣 V 1.0 第 [ 1 ] 个."), "the program still answers and counted one save"
    assert clipboard_text(h) is None, "the bitmap stays on the clipboard"
    # The same bitmap is saved once detection is on again: it was one the program saves. The
    # folder is listed before: the save may be done by the time the box's answer returns.
    known = os.listdir(folder)
    app.click("DetectionButton")
    app.answer(app.message_box(), IDOK)
    assert len(wait_saved(h, folder, known)) == 1
    assert app.caption() == gbk("映匣 V 1.0 第 [ 2 ] 个.")


def test_a_bitmap_copied_by_an_x11_program_is_saved(h):
    folder = os.path.join(h.work, "x11")
    os.makedirs(folder)
    detecting(h, windows_path(folder).encode())
    bmp = os.path.join(h.work, "x11.bmp")
    pixels = pictures.pattern(31, 17)
    pictures.write_bmp(bmp, pixels)
    xclip = subprocess.Popen(["xclip", "-selection", "clipboard", "-t", "image/bmp", "-i", bmp, "-loops", "3"],
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        name = wait_saved(h, folder, [])[0]
        assert pictures.largest_difference(pictures.rgb_pixels(os.path.join(folder, name)), pixels) == 0
    finally:
        xclip.kill()


def test_a_relative_save_folder_resolves_beside_the_program(h):
    app = h.app(SECTION + gbk("\r\n检测周期(秒)=0.5\r\n保存位置=1\r\n保存地址=rel\\shots"))
    app.start(cwd="/")
    os.makedirs(os.path.join(app.dir, "rel", "shots"))
    app.click("DetectionButton")
    app.answer(app.message_box(), IDOK)
    put_bitmap(h, pictures.pattern(4, 4))
    # The clipboard gets the full path of the folder beside the program.
    wait_saved(h, os.path.join(app.dir, "rel", "shots"), [])

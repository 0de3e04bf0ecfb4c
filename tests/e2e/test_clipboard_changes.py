"""Clipboard changes in the real yingxia.exe: every picture is saved once and at once, bursts
included; the path never replaces what the user copied after the picture; a region capture
whose notice stays open is saved once; a copy made in an X program is saved without waiting
for the next poll."""
import os
import subprocess
import time

from PIL import Image

import pictures
from test_overlay import drag, open_overlay, overlay_open, show_pattern, xdo
from test_save_cycle import NAME, clipboard_text, put_bitmap, put_dib
from yx import IDOK, IDYES, gbk, wait_for, wait_until, windows_path

SECTION = gbk("[系统配置]")


def detecting(h, folder, period=None, extra=b""):
    """The program on `folder` (PNG, the preview cleared when a poll finds no bitmap) with
    detection switched on; no period in System.ini means the default 2 s."""
    ini = SECTION + gbk("\r\n保存位置=1\r\n清空预览=1\r\n保存地址=") + windows_path(folder).encode() + extra
    if period is not None:
        ini += gbk(f"\r\n检测周期(秒)={period}")
    app = h.app(ini).start()
    app.click("DetectionButton")
    box = app.message_box()
    assert box.text.startswith(gbk("开启第三方检测成功!")), box.text
    app.answer(box, IDOK)
    return app


def saved(folder):
    """The finished image files (a file being written has a temporary name)."""
    return [n for n in os.listdir(folder) if NAME.match(n)]


def files_by_age(folder):
    names = saved(folder)
    return sorted(names, key=lambda n: os.stat(os.path.join(folder, n)).st_mtime_ns)


def preview_pixel(h, app, near_top=False):
    """The preview's centre, where every picture shows; or a pixel near its top, which a
    picture filling the preview covers and a box centred on the screen does not."""
    left, top, right, bottom, _, _ = app.rect("Preview")
    shot = os.path.join(h.work, "preview.png")
    h.screenshot(shot)
    with Image.open(shot) as screen:
        return screen.convert("RGB").getpixel(((left + right) // 2, top + 12 if near_top else (top + bottom) // 2))


def preview_cleared(h, app, near_top=False):
    return preview_pixel(h, app, near_top) == (0, 0, 0)


def test_five_pictures_half_a_second_apart_then_text_are_five_files_in_order(h):
    folder = os.path.join(h.work, "burst")
    os.makedirs(folder)
    app = detecting(h, folder)
    shots = [[[(40 + 40 * i, (x * 7 + y) & 255, 200 - 30 * i) for x in range(60)] for y in range(34)]
             for i in range(5)]
    for i, pixels in enumerate(shots):
        put_bitmap(h, pixels)
        time.sleep((0.3, 0.5, 0.4, 0.3, 0.5)[i])
    h.driver.ok("puttext", b"typed after the pictures".hex())  # the fifth picture leaves the clipboard
    assert wait_until(lambda: len(saved(folder)) >= 5), os.listdir(folder)
    assert wait_until(lambda: app.caption() == gbk("映匣 V 1.0 第 [ 5 ] 个."))
    names = files_by_age(folder)
    assert len(names) == 5, names
    for name, pixels in zip(names, shots):
        assert pictures.largest_difference(pictures.rgb_pixels(os.path.join(folder, name)), pixels) == 0, name


def big_dib(width, height):
    """A top-down 32-bit DIB whose rows all differ, and the picture it must decode to."""
    base = bytes((i * 7 + (i // 3) * 13) & 255 for i in range(width * 3 + 256))
    rgb = b"".join(base[y % 251:y % 251 + width * 3] for y in range(height))
    picture = Image.frombytes("RGB", (width, height), rgb)
    header = pictures._info_header(width, height, 32, 0, True, width * height * 4)
    return header + picture.tobytes("raw", "BGRX"), picture


def test_a_picture_larger_than_the_preview_shows_in_it_reduced_whole_and_centred(h):
    """Each half of a wide picture keeps its own colour in the reduced preview, and the bands
    above and below it stay black."""
    folder = os.path.join(h.work, "wide")
    os.makedirs(folder)
    app = detecting(h, folder, period="9.9")  # no poll comes to clear the preview
    left_colour, right_colour = (200, 40, 10), (10, 60, 220)
    put_bitmap(h, [[left_colour] * 600 + [right_colour] * 600 for _ in range(400)])
    wait_for(lambda: saved(folder), "the picture was not saved")
    left, top, right, bottom, width, height = app.rect("Preview")
    assert width / 3 < height - 20, (width, height)  # the picture, a third as high as wide, leaves bands
    middle = top + height // 2
    probes = {(left + width // 4, middle): left_colour, (left + 3 * width // 4, middle): right_colour,
              ((left + right) // 2, top + 3): (0, 0, 0), ((left + right) // 2, bottom - 4): (0, 0, 0)}

    def shown():
        shot = os.path.join(h.work, "preview.png")
        h.screenshot(shot)
        with Image.open(shot) as screen:
            screen = screen.convert("RGB")
            return {at: screen.getpixel(at) for at in probes}

    assert wait_until(lambda: shown() == probes), shown()


def test_text_copied_while_a_4k_picture_is_saved_stays_on_the_clipboard_and_the_picture_copied_again_is_saved(h):
    folder = os.path.join(h.work, "big")
    os.makedirs(folder)
    # A long period: no poll comes during the case, so only the text's own cycle clears the preview.
    app = detecting(h, folder, period="9.9", extra=gbk("\r\n保存提示=1"))
    data, picture = big_dib(3840, 2160)
    put_dib(h, data)
    # The notice opens once the cycle has read, encoded and written the picture; its path is put
    # only after the notice, so text copied now is newer than the path.
    box = app.message_box()
    assert box is not None and box.text.endswith(gbk(" ] 保存成功!")), box and box.text
    h.driver.ok("puttext", b"copied during the save".hex())
    assert wait_until(lambda: not preview_cleared(h, app)), "the preview shows the picture while its notice is open"
    app.answer(box, IDOK)
    # The cycle has ended and the text's own cycle has run once the preview is cleared.
    assert wait_until(lambda: preview_cleared(h, app)), "the text's own cycle did not run"
    names = os.listdir(folder)
    assert len(names) == 1, names
    with Image.open(os.path.join(folder, names[0])) as image:
        assert image.convert("RGB").tobytes() == picture.tobytes()
    assert clipboard_text(h) == b"copied during the save"
    assert h.driver.ok("boxcount", 0)[0] == "0", "one notice"

    # The user deletes the file and copies the same picture again later: a copy of its own,
    # saved again, with its own path on the clipboard (not the path of the deleted file).
    os.remove(os.path.join(folder, names[0]))
    put_dib(h, data)
    box = app.message_box()
    assert box is not None and box.text.endswith(gbk(" ] 保存成功!")), "the picture copied again was not saved"
    app.answer(box, IDOK)
    again = wait_for(lambda: saved(folder), "the picture copied again never reached a file")
    assert len(again) == 1, os.listdir(folder)
    with Image.open(os.path.join(folder, again[0])) as image:
        assert image.convert("RGB").tobytes() == picture.tobytes()
    path = windows_path(os.path.join(folder, again[0])).encode()
    assert wait_until(lambda: clipboard_text(h) == path), (clipboard_text(h), path)
    assert wait_until(lambda: app.caption() == gbk("映匣 V 1.0 第 [ 2 ] 个.")), app.caption()


def test_region_capture_with_its_notice_open_while_polls_come_is_one_file_and_one_notice(h):
    show_pattern(h)
    folder = os.path.join(h.work, "region")
    os.makedirs(folder)
    app = detecting(h, folder, period="0.5", extra=gbk("\r\n保存提示=1"))
    overlay = open_overlay(h, app)
    drag(100, 100, 700, 500)
    xdo("mousemove", 400, 300)
    xdo("click", "--repeat", 2, "--delay", 80, 1)
    assert wait_until(lambda: not overlay_open(h, overlay)), "a double-click commits"
    box = app.message_box()
    assert box is not None and box.text.endswith(gbk(" ] 保存成功!")), box and box.text
    # The notice left open for six poll periods; a second file or notice fails at once.
    duplicate = wait_until(lambda: len(saved(folder)) != 1 or h.driver.ok("boxcount", 0)[0] != "1", timeout=3)
    assert not duplicate, (saved(folder), h.driver.ok("boxcount", 0))
    # Text copied while the notice is open waits for it, with the polls that come meanwhile: the
    # preview still shows the region, and once the notice is answered the text is taken up (the
    # preview cleared), which proves the polls and the change were handled.
    assert not preview_cleared(h, app, near_top=True), "the preview shows the region"
    h.driver.ok("puttext", b"copied during the notice".hex())
    assert not wait_until(lambda: preview_cleared(h, app, near_top=True), timeout=1.5), "read under the notice"
    assert h.driver.ok("state", box.hwnd)[1] == "1", "the notice is still open"
    assert len(saved(folder)) == 1 and h.driver.ok("boxcount", 0)[0] == "1"
    app.answer(box, IDOK)
    assert wait_until(lambda: preview_cleared(h, app, near_top=True)), "the change was not taken up after the notice"
    assert wait_until(lambda: app.caption() == gbk("映匣 V 1.0 第 [ 1 ] 个."))
    assert h.driver.ok("boxcount", 0)[0] == "0"
    assert len(os.listdir(folder)) == 1
    assert clipboard_text(h) == b"copied during the notice", "the path does not replace the newer text"


def test_a_picture_copied_in_x_is_saved_before_the_first_poll(h):
    folder = os.path.join(h.work, "x11-now")
    os.makedirs(folder)
    # A minute's period, far beyond what a busy machine adds to the case; a period of ten
    # seconds or more is announced when the window opens.
    period = 60
    app = h.app(SECTION + gbk(f"\r\n保存位置=1\r\n检测周期(秒)={period}\r\n保存地址=") +
                windows_path(folder).encode()).start(wait_window=False)
    notice = app.message_box()
    assert notice.text == gbk("检测周期大于10秒"), notice.text
    app.answer(notice, IDOK)
    app.hwnd = app.find_main()
    bmp = os.path.join(h.work, "x11-now.bmp")
    pixels = pictures.pattern(23, 19)
    pictures.write_bmp(bmp, pixels)
    switched_on = time.monotonic()
    app.click("DetectionButton")  # the first poll comes one period after this
    app.answer(app.message_box(), IDOK)  # a picture copied while a box of ours is open waits for it
    # Well before the first poll: a save by then came from the change notification.
    deadline = switched_on + period - 10
    xclip = subprocess.Popen(["xclip", "-selection", "clipboard", "-t", "image/bmp", "-i", bmp, "-loops", "10"],
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        names = wait_for(lambda: saved(folder), f"not saved before the first poll, {period} s after switching on",
                         timeout=max(0.0, deadline - time.monotonic()), step=0.05)
        assert pictures.largest_difference(pictures.rgb_pixels(os.path.join(folder, names[0])), pixels) == 0
    finally:
        xclip.kill()
        xclip.wait()


def test_a_picture_copied_while_the_folder_question_is_open_waits_for_the_answer(h):
    parent = os.path.join(h.work, "asked")
    os.makedirs(parent)
    folder = os.path.join(parent, "new")
    app = detecting(h, folder, period="0.5")
    first = pictures.pattern(7, 5)
    second = [[(250 - 20 * x, 30 * y, 90) for x in range(9)] for y in range(4)]
    put_bitmap(h, first)
    box = app.message_box()
    assert box is not None and box.text == gbk("[ ") + windows_path(folder).encode() + gbk("\\ ] 不存在,是否创建？"), \
        box and box.text
    put_bitmap(h, second)
    # Four polls while the question is open: no second question on top of it.
    duplicate = wait_until(lambda: h.driver.ok("boxcount", 0)[0] != "1", timeout=2)
    assert not duplicate, h.driver.ok("boxcount", 0)
    app.answer(box, IDYES)
    # The first picture is saved on the answer, the second one after it, each once.
    assert wait_until(lambda: app.caption() == gbk("映匣 V 1.0 第 [ 2 ] 个.")), app.caption()
    names = files_by_age(folder)
    assert len(names) == 2, names
    for name, pixels in zip(names, (first, second)):
        assert pictures.largest_difference(pictures.rgb_pixels(os.path.join(folder, name)), pixels) == 0, name
    path = windows_path(os.path.join(folder, names[1])).encode()
    assert wait_until(lambda: clipboard_text(h) == path), (clipboard_text(h), path)
    assert h.driver.ok("boxcount", 0)[0] == "0", "no question after the answer"

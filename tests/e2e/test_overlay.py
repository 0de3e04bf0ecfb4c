"""The region capture of the real yingxia.exe, driven with real mouse and keys on a screen that
shows a known pattern: draw, resize by a corner and an edge, move, double-click; cancel paths."""
import os
import subprocess
import tempfile
import time

import pictures
from yx import gbk, unhex, wait_until, windows_path

SECTION = gbk("[系统配置]")


def pattern_pixel(x, y):
    """Every pixel of the 1920 × 1080 pattern differs from every other."""
    return (x & 255, y & 255, ((x >> 8) << 4 | (y >> 8)) & 255)


def show_pattern(h):
    path = os.path.join(h.work, "pattern.png")
    if not os.path.exists(path):
        from PIL import Image
        image = Image.new("RGB", (1920, 1080))
        image.putdata([pattern_pixel(x, y) for y in range(1080) for x in range(1920)])
        image.save(path)
    # display exits with 1 even when the background was set.
    subprocess.run(["display", "-window", "root", path], check=False, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)


def xdo(*words):
    subprocess.run(["xdotool", *map(str, words)], check=True)
    time.sleep(0.06)


def drag(x0, y0, x1, y1, steps=6):
    xdo("mousemove", x0, y0)
    xdo("mousedown", 1)
    for i in range(1, steps + 1):
        xdo("mousemove", x0 + (x1 - x0) * i // steps, y0 + (y1 - y0) * i // steps)
    xdo("mouseup", 1)


def open_overlay(h, app):
    app.click("按钮_截图")
    overlay = h.driver.ok("find", "CaptureOverlay", "-", 10000)[0]
    assert not app.visible(), "the main window is hidden while the overlay is open"
    return overlay


def overlay_open(h, overlay):
    return h.driver.ok("state", overlay)[0] == "1"


def capturing_app(h):
    show_pattern(h)
    folder = tempfile.mkdtemp(prefix="regions-", dir=h.work)
    app = h.app(SECTION + gbk("\r\n检测周期(秒)=2\r\n保存位置=1\r\n保存地址=") + windows_path(folder).encode()).start()
    return app, folder


def test_draw_resize_move_and_double_click_saves_the_region(h):
    app, folder = capturing_app(h)
    overlay = open_overlay(h, app)
    drag(300, 200, 500, 350)                   # draw (300, 200) - (500, 350)
    drag(500, 350, 600, 420)                   # bottom-right handle: (300, 200) - (600, 420)
    drag(300, 310, 250, 310)                   # left-middle handle: (250, 200) - (600, 420)
    xdo("mousemove", 420, 300)
    h.screenshot(os.path.join(h.build, "e2e-overlay-selected.png"))
    drag(420, 300, 470, 330)                   # move by (+50, +30): (300, 230) - (650, 450)
    xdo("mousemove", 500, 350)
    xdo("click", "--repeat", 2, "--delay", 80, 1)
    assert wait_until(lambda: not overlay_open(h, overlay)), "a double-click inside commits and closes"
    assert wait_until(app.visible), "the main window comes back"
    files = wait_until(lambda: os.listdir(folder), timeout=10)
    assert files and len(files) == 1, files
    saved = pictures.rgb_pixels(os.path.join(folder, files[0]))
    assert (len(saved[0]), len(saved)) == (351, 221)
    expected = [[pattern_pixel(x, y) for x in range(300, 651)] for y in range(230, 451)]
    assert pictures.largest_difference(saved, expected) == 0
    assert wait_until(lambda: unhex(h.driver.ok("gettext")[0]).endswith(files[0].encode()))
    assert app.caption() == gbk("映匣 V 1.0 第 [ 1 ] 个.")


def test_escape_and_right_click_in_idle_close_without_saving(h):
    app, folder = capturing_app(h)
    for cancel in (("key", "Escape"), ("click", 3)):
        overlay = open_overlay(h, app)
        xdo("mousemove", 700, 500)
        xdo(*cancel)
        assert wait_until(lambda: not overlay_open(h, overlay)), f"{cancel} closes the overlay"
        assert wait_until(app.visible)
    time.sleep(0.5)
    assert os.listdir(folder) == []
    assert app.caption() == gbk("映匣 V 1.0")


def test_right_click_in_selected_clears_and_a_second_one_closes(h):
    app, folder = capturing_app(h)
    overlay = open_overlay(h, app)
    drag(100, 100, 300, 250)
    xdo("click", 3)
    time.sleep(0.3)
    assert overlay_open(h, overlay), "the first right click only removes the selection"
    xdo("mousemove", 200, 180)
    xdo("click", "--repeat", 2, "--delay", 80, 1)   # nothing selected any more: no commit
    time.sleep(0.3)
    assert overlay_open(h, overlay)
    xdo("click", 3)
    assert wait_until(lambda: not overlay_open(h, overlay))
    assert wait_until(app.visible)
    assert os.listdir(folder) == []


def test_overlay_while_drawing_shows_frame_handles_box_and_panel(h):
    app, _ = capturing_app(h)
    overlay = open_overlay(h, app)
    xdo("mousemove", 700, 400)
    xdo("mousedown", 1)
    for x, y in ((750, 450), (850, 520), (900, 560)):
        xdo("mousemove", x, y)
    time.sleep(0.2)
    shot = os.path.join(h.build, "e2e-overlay-drawing.png")
    h.screenshot(shot)
    xdo("mouseup", 1)
    screen = pictures.rgb_pixels(shot)
    frame = (10, 100, 130)
    assert screen[400][800] == frame and screen[560][800] == frame, "the frame is drawn on the selection's edges"
    assert screen[480][700] == frame and screen[480][900] == frame
    assert screen[398][698] == frame, "a handle reaches two pixels beyond the corner"
    assert screen[480][800] == pattern_pixel(800, 480), "the inside shows the frozen screen"
    assert screen[100][100] != pattern_pixel(100, 100), "the info panel covers the top-left corner"
    xdo("key", "Escape")
    xdo("key", "Escape")
    assert wait_until(lambda: not overlay_open(h, overlay))

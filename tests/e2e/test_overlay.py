"""The region capture of the real yingxia.exe, driven with real mouse and keys on a screen that
shows a known pattern: draw, resize by a corner and an edge, move, double-click; cancel paths."""
import os
import subprocess
import tempfile
import time

import pictures
from yx import gbk, unhex, wait_for, wait_until, windows_path

SECTION = gbk("[系统配置]")


def pattern_pixel(x, y):
    """Every pixel of the 1920 × 1080 pattern differs from every other."""
    return (x & 255, y & 255, ((x >> 8) << 4 | (y >> 8)) & 255)


def show_pattern(h, width=1920, height=1080):
    path = os.path.join(h.work, f"pattern-{width}x{height}.png")
    if not os.path.exists(path):
        from PIL import Image
        image = Image.new("RGB", (width, height))
        image.putdata([pattern_pixel(x, y) for y in range(height) for x in range(width)])
        image.save(path)
    h.show_on_root(path)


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
    """Opens the overlay and waits until it has painted, so that the input that follows reaches
    it and not what was on the screen before."""
    app.click("CaptureButton")
    overlay = h.driver.ok("find", "CaptureOverlay", "-", 30000)[0]
    assert not app.visible(), "the main window is hidden while the overlay is open"
    assert h.driver("painted", overlay, 60000) == "ok", "the overlay never painted"
    return overlay


def overlay_open(h, overlay):
    return h.driver.ok("state", overlay)[0] == "1"


FRAME = (10, 100, 130)  # the selection's frame and handles


def screen_pixels(h, name):
    shot = os.path.join(h.build, name)
    h.screenshot(shot)
    return pictures.rgb_pixels(shot)


def wait_for_frame(h, x, y):
    """Waits until the screen shows the selection frame at (x, y): proof that the overlay is open
    and has handled every input sent before."""
    wait_for(lambda: h.screen("e2e-overlay-wait.png").getpixel((x, y)) == FRAME,
             f"the selection frame never showed at ({x}, {y})", timeout=60, step=0.2)


def saved_pictures(folder):
    """The finished pictures: the program writes a temporary file first and renames it."""
    return [f for f in os.listdir(folder) if f.endswith(".png")]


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
    files = wait_for(lambda: saved_pictures(folder), "the region was never saved")
    assert len(files) == 1, files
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
    # A save would follow at once in the same handler; the caption's round trip comes after it.
    assert app.caption() == gbk("映匣 V 1.0")
    assert os.listdir(folder) == []


def test_right_click_in_selected_clears_and_a_second_one_closes(h):
    app, folder = capturing_app(h)
    overlay = open_overlay(h, app)
    drag(100, 100, 300, 250)
    xdo("click", 3)                                 # the first right click only removes the selection
    xdo("mousemove", 200, 180)
    xdo("click", "--repeat", 2, "--delay", 80, 1)   # nothing selected any more: no commit
    drag(400, 300, 500, 400)
    wait_for_frame(h, 450, 300)  # the overlay stayed open through both clicks and draws a new selection
    screen = screen_pixels(h, "e2e-overlay-cleared.png")
    assert screen[100][200] == pattern_pixel(200, 100), "the first selection's frame is gone"
    xdo("click", 3)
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
    wait_for_frame(h, 800, 560)  # the frame follows the last move
    screen = screen_pixels(h, "e2e-overlay-drawing.png")
    xdo("mouseup", 1)
    frame = FRAME
    assert screen[400][800] == frame and screen[560][800] == frame, "the frame is drawn on the selection's edges"
    assert screen[480][700] == frame and screen[480][900] == frame
    assert screen[398][698] == frame, "a handle reaches two pixels beyond the corner"
    assert screen[480][800] == pattern_pixel(800, 480), "the inside shows the frozen screen"
    assert screen[100][100] != pattern_pixel(100, 100), "the info panel covers the top-left corner"
    # The coordinate box beside the pointer at (900, 560): a black frame 8 pixels right of it and
    # 80 above, (905, 477)-(962, 554), with the dark (smoothed) texts of the corner, size and
    # pointer inside.
    black = (0, 0, 0)
    assert screen[477][930] == black and screen[554][930] == black, "the box's top and bottom edges"
    assert screen[520][905] == black and screen[520][962] == black, "the box's left and right edges"
    text = sum(sum(screen[y][x]) + 60 < sum(pattern_pixel(x, y)) for y in range(478, 554) for x in range(906, 962))
    assert text > 200, f"the box holds its texts ({text} darkened pixels)"
    xdo("key", "Escape")
    xdo("key", "Escape")
    assert wait_until(lambda: not overlay_open(h, overlay))


def test_escape_with_shift_or_alt_leaves_the_overlay_open(h):
    app, folder = capturing_app(h)
    overlay = open_overlay(h, app)
    xdo("mousemove", 700, 500)
    xdo("key", "shift+Escape")
    xdo("key", "alt+Escape")
    drag(400, 300, 500, 400)
    wait_for_frame(h, 450, 300)  # the overlay stayed open and draws a selection after the keys
    xdo("key", "Escape")                      # clears the selection
    xdo("key", "Escape")                      # closes
    assert wait_until(lambda: not overlay_open(h, overlay))
    assert wait_until(app.visible)
    assert os.listdir(folder) == []


def test_a_region_where_the_main_window_stood_shows_the_screen_behind_it(h):
    app, folder = capturing_app(h)
    left, top, right, bottom, _, _ = app.rect()
    overlay = open_overlay(h, app)
    # The whole window's place and a margin: hidden before the snapshot, it must not show.
    x0, y0, x1, y1 = left - 10, top - 10, right + 10, bottom + 10
    drag(x0, y0, x1, y1)
    xdo("mousemove", (x0 + x1) // 2, (y0 + y1) // 2)
    xdo("click", "--repeat", 2, "--delay", 80, 1)
    assert wait_until(lambda: not overlay_open(h, overlay)), "a double-click inside commits and closes"
    files = wait_for(lambda: saved_pictures(folder), "the region was never saved")
    assert len(files) == 1, files
    saved = pictures.rgb_pixels(os.path.join(folder, files[0]))
    assert (len(saved[0]), len(saved)) == (x1 - x0 + 1, y1 - y0 + 1)
    expected = [[pattern_pixel(x, y) for x in range(x0, x1 + 1)] for y in range(y0, y1 + 1)]
    assert pictures.largest_difference(saved, expected) == 0, "the snapshot holds the screen, not the window"


def x_focus_name():
    """The name of the X window that has the keyboard focus."""
    focus = subprocess.run(["xdotool", "getwindowfocus"], capture_output=True, text=True).stdout.strip()
    return subprocess.run(["xdotool", "getwindowname", focus], capture_output=True, text=True).stdout.strip()


def open_overlay_by_click(h, app):
    """Opens the overlay as a user does: the real pointer clicks 截图, which activates the main
    window and gives it the keyboard before it hides."""
    left, top, right, bottom, _, _ = app.rect("CaptureButton")
    xdo("mousemove", (left + right) // 2, (top + bottom) // 2)
    xdo("click", 1)
    overlay = h.driver.ok("find", "CaptureOverlay", "-", 30000)[0]
    assert h.driver("painted", overlay, 60000) == "ok", "the overlay never painted"
    return overlay


def test_a_capture_opened_by_a_real_click_closes_on_escape_also_after_a_committed_one(h):
    app, folder = capturing_app(h)
    for which in ("first", "second"):
        overlay = open_overlay_by_click(h, app)
        xdo("key", "Escape")
        wait_for(lambda: not overlay_open(h, overlay), f"Esc did not close the {which} overlay opened by a click")
        wait_for(app.visible, "the window did not come back")
    overlay = open_overlay_by_click(h, app)
    drag(300, 200, 500, 350)
    xdo("mousemove", 400, 300)
    xdo("click", "--repeat", 2, "--delay", 80, 1)
    wait_for(lambda: not overlay_open(h, overlay), "a double-click inside did not commit")
    wait_for(lambda: saved_pictures(folder), "the region was never saved")
    wait_for(app.visible, "the window did not come back")
    overlay = open_overlay_by_click(h, app)
    xdo("key", "Escape")
    wait_for(lambda: not overlay_open(h, overlay), "Esc did not close the overlay opened after a committed capture")
    wait_for(app.visible, "the window did not come back")
    # The keyboard is the main window's again, not another program's: Esc closes it.
    wait_for(lambda: x_focus_name().startswith("映匣"), "the X keyboard focus never came back to the main window")
    xdo("key", "Escape")
    assert app.wait_exit() == 0, "Esc did not reach the main window after the capture"

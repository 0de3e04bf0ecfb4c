"""Region capture over two monitors, and the program at 150 % and 200 % display scale. Wine reads
monitors and scale when its server starts, so each case restarts it once per setting
(Harness.reconfigure): they are few, and each covers all its checks in one run."""
import os
import subprocess
import tempfile

import pictures
from test_overlay import SECTION, drag, open_overlay, overlay_open, pattern_pixel, saved_pictures, show_pattern, xdo
from yx import CONTROL_IDS, gbk, wait_for, wait_until, windows_path

FRAME = (10, 100, 130)


def capturing_app(h):
    folder = tempfile.mkdtemp(prefix="regions-", dir=h.work)
    app = h.app(SECTION + gbk("\r\n检测周期(秒)=2\r\n保存位置=1\r\n保存地址=") + windows_path(folder).encode()).start()
    return app, folder


def new_file(folder, known):
    files = wait_for(lambda: sorted(set(saved_pictures(folder)) - known), "the region was never saved")
    assert len(files) == 1, files
    return files[0]


def test_two_monitors_regions_across_the_border_and_on_the_second_are_saved_exactly(h):
    # 1920 x 1080 primary and 1280 x 1024 right of it: the virtual screen is 3200 x 1080, and the
    # 56 rows below the second monitor are shown by no monitor.
    display = h.start_xephyr("1920x1080", "1280x1024")
    try:
        h.reconfigure(display=display)
        assert h.driver.ok("monitors") == ["0", "0", "3200", "1080", "2"], "Wine sees both monitors"
        show_pattern(h, 3200, 1080)
        app, folder = capturing_app(h)
        monitors = [(0, 0, 1920, 1080), (1920, 0, 3200, 1024)]
        regions = (("across the border and the gap below the second monitor", (1800, 900, 2100, 1060)),
                   ("wholly on the second monitor", (2200, 300, 2600, 600)))
        for name, (x0, y0, x1, y1) in regions:
            overlay = open_overlay(h, app)
            assert h.driver.ok("rect", overlay)[:4] == ["0", "0", "3200", "1080"], "the overlay covers both"
            known = set(saved_pictures(folder))
            drag(x0, y0, x1, y1)
            xdo("mousemove", (x0 + x1) // 2, (y0 + y1) // 2)
            h.screenshot(os.path.join(h.build, f"e2e-two-monitors-{x0}.png"))
            xdo("click", "--repeat", 2, "--delay", 80, 1)
            assert wait_until(lambda: not overlay_open(h, overlay)), name
            assert wait_until(app.visible), name
            saved = pictures.rgb_pixels(os.path.join(folder, new_file(folder, known)))
            assert (len(saved[0]), len(saved)) == (x1 - x0 + 1, y1 - y0 + 1), name
            expected = [[pattern_pixel(x, y) if any(l <= x < r and t <= y < b for l, t, r, b in monitors)
                         else (0, 0, 0) for x in range(x0, x1 + 1)] for y in range(y0, y1 + 1)]
            assert pictures.largest_difference(saved, expected) == 0, name
    finally:
        h.reconfigure()
        h.stop_xephyr()


def ink_height(screen, left, top, right, bottom):
    """Rows of dark text pixels inside a light button: how tall its caption is drawn; None while
    the button is not painted yet (mostly dark)."""
    # The middle half of the columns, three rows in from the edges: no border or focus lines.
    quarter = (right - left) // 4
    inside = screen.crop((left + quarter, top + 3, right - quarter, bottom - 3))
    width, height = inside.size
    sums = [sum(p) for p in inside.getdata()]
    if sum(v >= 600 for v in sums) < len(sums) * 0.6:
        return None
    rows = [y for y in range(height) if any(v < 450 for v in sums[y * width:(y + 1) * width])]
    return rows[-1] - rows[0] + 1 if rows else None


def laid_out_and_painted(h, app, dpi):
    """Waits until the window has laid its controls out for its client area and painted the
    capture button's caption; returns the caption's height on the screen."""
    width = app.rect()[4]
    wait_for(lambda: app.child_rect("Preview")[2] == width, f"the preview never spanned the client area at {dpi} DPI")
    app.wait_painted(f"the main window at {dpi} DPI")
    left, top, right, bottom = app.rect("CaptureButton")[:4]
    heights = []

    def caption():  # on the screen: the same caption height in two screenshots in a row
        heights.append(ink_height(h.screen(f"e2e-main-window-{dpi}.png"), left, top, right, bottom))
        return len(heights) > 1 and heights[-1] is not None and heights[-1] == heights[-2] and heights[-1]
    return wait_for(caption, f"the capture button's caption never showed on the screen at {dpi} DPI",
                    timeout=60, step=0.3)


def test_main_window_and_overlay_grow_with_the_display_scale(h):
    measured = {}
    try:
        for dpi in (96, 144, 192):
            h.reconfigure(dpi=dpi)
            # Not resting on a button, which would draw it hot, nor on Wine's tray window in the
            # top-left corner, which would take the keyboard focus from the overlay.
            xdo("mousemove", 1919, 1079)
            app, _ = capturing_app(h)
            ink = laid_out_and_painted(h, app, dpi)
            client = app.rect()[4:]
            controls = {name: app.child_rect(name) for name in CONTROL_IDS}
            measured[dpi] = (client, controls, ink)
            if dpi == 192:
                check_overlay_at_200_percent(h, app)
            app.close()
            app.wait_exit()
    finally:
        h.reconfigure()
    base_client, base_controls, base_ink = measured[96]
    assert base_ink >= 8, "the 96-DPI caption is found"
    for dpi in (144, 192):
        client, controls, ink = measured[dpi]
        factor = dpi / 96
        assert all(abs(v - b * factor) <= 1 for v, b in zip(client, base_client)), (dpi, client, base_client)
        for name, rect in controls.items():
            assert all(abs(v - b * factor) <= 1 for v, b in zip(rect, base_controls[name])), (dpi, name, rect)
        assert ink >= base_ink * factor * 0.8, f"the caption grows with the scale at {dpi} DPI: {ink} vs {base_ink}"


def focus_under_pointer():
    """Wine's tray window, made anew after a restart for another scale, may keep the X keyboard
    focus from the overlay: the keys that follow are for the window under the pointer."""
    out = subprocess.run(["xdotool", "getmouselocation", "--shell"], capture_output=True, text=True, check=True)
    window = dict(line.split("=", 1) for line in out.stdout.split())["WINDOW"]
    xdo("windowfocus", "--sync", window)


def check_overlay_at_200_percent(h, app):
    show_pattern(h, 1920, 1080)
    overlay = open_overlay(h, app)
    panel = h.driver.ok("child", overlay)[0]
    assert h.driver.ok("crect", panel) == ["20", "20", "344", "292"], "the panel is twice its size"
    xdo("mousemove", 300, 200)
    xdo("mousedown", 1)
    for x, y in ((400, 280), (480, 330), (500, 350)):
        xdo("mousemove", x, y)

    def drawn():  # the last move's frame and coordinate box are on the screen
        screen = h.screen("e2e-overlay-192.png")
        return screen if screen.getpixel((350, 200)) == FRAME and screen.getpixel((560, 184)) == (0, 0, 0) else None

    image = wait_for(drawn, "the frame and the coordinate box never showed at 200 %", timeout=60, step=0.2)
    xdo("mouseup", 1)
    screen = [[image.getpixel((x, y)) for x in range(image.width)] for y in range(300)]
    # Frame 2 pixels wide; handles 8 x 8 around each corner, (296, 196) - (303, 203).
    assert screen[200][350] == FRAME and screen[201][350] == FRAME, "two rows of frame"
    assert screen[202][350] == pattern_pixel(350, 202), "inside the frame"
    assert screen[196][296] == FRAME and screen[203][303] == FRAME, "the corner handle spans 8 pixels"
    assert screen[195][295] == pattern_pixel(295, 195), "and no more"
    # The coordinate box at (516, 190): its frame from (510, 184), 2 pixels wide, in the label colour.
    assert screen[184][560] == (0, 0, 0) and screen[185][560] == (0, 0, 0), "the box frame"
    assert screen[186][560] == pattern_pixel(560, 186), "inside the box frame"
    focus_under_pointer()
    xdo("key", "Escape")
    xdo("key", "Escape")
    assert wait_until(lambda: not overlay_open(h, overlay))
    assert wait_until(app.visible)

"""映匣 on an English Windows (Wine with LANG=C.UTF-8: code page 1252, English user interface):
the main window, a box, the tray's menu, the capture key's dialog and the overlay's panel read
back in English through the Win32 API, every text measured in its control's font fits its
control at 100, 150 and 200 %, and a screenshot of each is left in the build folder. The prefix's
wineserver keeps the code page and the scale it started with, so the case restarts it for each
and puts the defaults back."""
import os
import re

from test_overlay import drag, open_overlay, overlay_open, show_pattern, xdo
from test_screens import focus_under_pointer
from test_tray import VK, open_menu, type_key
from yx import IDOK, ROOT, gbk, unhex, wait_for, wait_until, windows_path

SECTION = gbk("[系统配置]")
MAIN_TEXTS = {"CaptureButton": "Capture", "ClearPreviewCheck": "Clear preview", "SaveNoticeCheck": "Notify on save",
              "FolderLabel": "Save folder:", "JpgOption": "jpg", "PngOption": "png", "DetectionButton": "Detect"}
MENU = ["Start &detection", "&Capture", "Open save &folder", "Open &last picture", None, "St&art with Windows",
        "&Minimize to tray", "&Keep the picture on the clipboard", "Capture &hotkey: Ctrl+Alt+X…", "Lan&guage / 语言", None,
        "E&xit"]
LANGUAGES = ["&Automatic", "中文(&C)", "&English"]
# By control id (platform/ResourceIds.h).
DIALOG = {1105: "Capture hotkey:", 1106: "Press the new keys in the box; Backspace for no hotkey.",
          1102: "Start detection when 映匣 starts", 1103: "Notices as balloons", 1107: "Language:", 1108: "Automatic",
          IDOK: "OK", 2: "Cancel"}
# The longest reason a key of the dialog can be refused with: the longest name a key that types has.
REFUSAL = "The capture hotkey Shift+PageDown needs Ctrl, Alt or Win (only PrintScreen, Pause and F1-F24 go without)"
IDLE = ["·Hold the left button and drag to select a region", "·Press 'ESC' or right-click to quit"]
SELECTED = ["·Drag with the left button to move or resize the region", "·Double-click inside the region to save it and finish",
            "·Right-click to select again"]
# Chinese is left only in the program's name and in the names of the languages.
CHINESE = re.compile("[\u2e80-\u9fff\uff00-\uffef]")
ALLOWED_CHINESE = ("映匣", "语言", "中文")


def scaled(value, dpi):
    return (value * dpi + 48) // 96


def wide(h, window):
    return unhex(h.driver.ok("wtext", window)[0]).decode("utf-16-le")


def assert_english(text, where):
    rest = text
    for name in ALLOWED_CHINESE:
        rest = rest.replace(name, "")
    assert not CHINESE.search(rest), f"{where} is not English: {text!r}"


def fit(h, window, font, wrap=0):
    """(font height, client width, client height, [(width, height) of each line]) in the font the
    window is given: "message", "dialog" or "overlay" (yxdriver's textfit)."""
    words = [int(w) for w in h.driver.ok("textfit", window, font, *([wrap] if wrap else []))]
    return words[0], words[1], words[2], list(zip(words[3::2], words[4::2]))


def assert_fits(h, window, kind, dpi, where, font_kind="message"):
    """The text, measured in the control's font, is no wider or taller than the control, with
    room for what the control draws beside it: a check box's box, a button's border."""
    font, width, height, lines = fit(h, window, font_kind)
    beside = {"check": scaled(13 + 3, dpi), "button": scaled(2 * 3, dpi), "static": 0}[kind]
    text_width, text_height = lines[0]
    assert font > 0 and text_width > 0, f"{where}: nothing measured"
    assert text_width + beside <= width, f"{where}: the text is {text_width} px wide, the control {width} ({beside} beside it)"
    assert text_height <= height, f"{where}: the text is {text_height} px high, the control {height}"


def check_main_window(h, app, dpi):
    assert app.wide_text() == "映匣 V 1.0", "the caption is the same in both languages"
    assert {name: app.wide_text(name) for name in MAIN_TEXTS} == MAIN_TEXTS
    kinds = {"CaptureButton": "button", "DetectionButton": "button", "FolderLabel": "static"}
    for name in MAIN_TEXTS:
        assert_fits(h, app.control(name), kinds.get(name, "check"), dpi, f"{name} at {dpi} DPI")
    # The folder box starts after its label, the options after the box, the button after them.
    label, box = app.child_rect("FolderLabel"), app.child_rect("FolderBox")
    options, button = app.child_rect("JpgOption"), app.child_rect("DetectionButton")
    assert label[0] + label[2] <= box[0] and box[0] + box[2] <= options[0] and options[0] + options[2] <= button[0]
    h.screenshot(os.path.join(h.build, f"e2e-english-main-{dpi}.png"))


def check_box(h, app, dpi):
    app.click("DetectionButton")
    box = app.message_box()
    assert wide(h, box.hwnd) == "映匣", "the box's title"
    texts = {int(w.split(":")[1]): (w.split(":")[0], unhex(w.split(":")[3]).decode("utf-16-le"))
             for w in h.driver.ok("children", box.hwnd)}
    for _, text in texts.values():
        assert_english(text, "the box")
    message, text = texts[0xFFFF]
    assert text == "Detection started! Poll period [ 2 s ]", text
    assert texts[IDOK][1] == "OK", "the system's own button speaks the system's language"
    font, width, height, lines = fit(h, message, "message", wrap=10 ** 4)
    assert lines[0][0] <= width and lines[0][1] <= height, f"the box's text {lines} in {width} x {height}"
    h.screenshot(os.path.join(h.build, f"e2e-english-box-{dpi}.png"))
    app.answer(box, IDOK)
    assert wait_until(lambda: app.wide_text("DetectionButton") == "Stop")
    assert_fits(h, app.control("DetectionButton"), "button", dpi, f"the stop button at {dpi} DPI")
    app.click("DetectionButton")
    assert wait_until(lambda: app.wide_text("DetectionButton") == "Detect")


def assert_menu_shows(h, menu, texts, where):
    """Each text is shown whole in the menu, one below another (yxdriver's menutext: no process
    reads another's menu, so the driver finds the text it draws among the menu's pixels)."""
    tops = []
    for text in texts:
        # The menu paints after it shows: the first text waits for it.
        answer = wait_until(lambda: (lambda a: a.startswith("ok") and a)(h.driver("menutext", menu, text.encode("utf-16-le").hex())),
                            timeout=30, step=0.2)
        assert answer, f"{where}: {text!r} is not shown whole"
        tops.append(int(answer.split()[2]))
    assert tops == sorted(tops), f"{where}: the items are not in order: {list(zip(texts, tops))}"


def check_menu(h, dpi):
    menu = open_menu(h)
    assert_menu_shows(h, menu, [text for text in MENU if text], f"the menu at {dpi} DPI")
    h.driver.ok("key", menu, ord("G"))  # Lan&guage opens its submenu
    wait_for(lambda: len(h.driver.ok("menus")) > 1, "the language submenu never opened")
    h.screenshot(os.path.join(h.build, f"e2e-english-menu-{dpi}.png"))
    submenu = [window for window in h.driver.ok("menus") if window != menu]
    assert len(submenu) == 1, submenu
    assert_menu_shows(h, submenu[0], LANGUAGES, f"the language submenu at {dpi} DPI")
    # Esc closes the submenu, then the menu; a key that came while the menu was between its
    # levels is lost, so it is pressed again until the menu has gone.
    def closed():
        shown = h.driver.ok("menus")
        if shown:
            h.driver.ok("key", shown[-1] if len(shown) > 1 else menu, 0x1B)
        return not shown
    wait_for(closed, "Esc did not close the menus", step=1)


def check_dialog(h, app, dpi):
    menu = open_menu(h)
    h.driver.ok("key", menu, VK["H"])
    answer = h.driver("findbox", 0, 30000)
    assert answer.startswith("ok"), "the capture key's dialog never opened"
    dialog = answer.split()[1]
    assert wide(h, dialog) == "映匣 · Capture hotkey"
    children = {}
    for word in h.driver.ok("children", dialog):
        window, number, _, text = word.split(":")
        children[int(number)] = (window, unhex(text).decode("utf-16-le"))
    assert {number: children[number][1] for number in DIALOG} == DIALOG
    kinds = {1105: "static", 1106: "static", 1107: "static", 1102: "check", 1103: "check", IDOK: "button", 2: "button"}
    for number, kind in kinds.items():
        assert_fits(h, children[number][0], kind, dpi, f"the dialog's {DIALOG[number]} at {dpi} DPI", "dialog")
    right = int(h.driver.ok("rect", dialog)[4])
    for number in kinds:
        left, _, width, _ = (int(v) for v in h.driver.ok("crect", children[number][0]))
        assert left + width <= right, f"{DIALOG[number]} reaches past the dialog's edge"
    # A key that types is refused with its reason, on as many lines as the reason's place holds.
    key_box, reason = (children[number][0] for number in (1101, 1104))
    type_key(h, key_box, "shift+Next", "0122")  # HOTKEYF_SHIFT, VK_NEXT
    h.driver.ok("click", children[IDOK][0])
    wait_for(lambda: wide(h, reason) == REFUSAL, "the dialog did not say why Shift+PageDown is refused")
    _, width, height, lines = fit(h, reason, "dialog", wrap=int(h.driver.ok("crect", reason)[2]))
    assert lines[0][0] <= width and lines[0][1] <= height, f"the reason {lines} in {width} x {height} at {dpi} DPI"
    h.screenshot(os.path.join(h.build, f"e2e-english-dialog-{dpi}.png"))
    h.driver.ok("boxclick", dialog, 2)
    wait_for(lambda: h.driver.ok("state", dialog)[0] == "0", "Cancel did not close the dialog")


def panel_lines(h, panel):
    return wide(h, panel).split("\r\n")


def assert_panel_fits(h, panel, dpi, where):
    width = int(h.driver.ok("rect", panel)[4])
    font, _, height, lines = fit(h, panel, "overlay", wrap=width - 2 * scaled(5, dpi))
    # The readout's line from 30 to 42, then each instruction 10 below the one before.
    bottom = scaled(42, dpi)
    for line_width, line_height in lines[1:]:
        assert line_width <= width - 2 * scaled(5, dpi), f"{where}: a word wider than the panel"
        bottom += scaled(10, dpi) + line_height
    assert lines[0][1] <= scaled(12, dpi) + 1 and lines[0][0] <= width - 2 * scaled(5, dpi), f"{where}: the readout {lines[0]}"
    assert bottom <= height, f"{where}: the instructions end at {bottom}, the panel at {height}"


def assert_english_caption(screen, place, dpi):
    """The panel's header on the screen is the English picture's, pixel for pixel."""
    from PIL import Image
    name = {96: "panel_en.bmp", 192: "panel_en_200.bmp"}[dpi]
    with Image.open(os.path.join(ROOT, "assets", name)) as picture:
        picture = picture.convert("RGB")
        left, top = place[0], place[1]
        header = [(x, y) for y in range(scaled(3, dpi), scaled(22, dpi)) for x in range(scaled(3, dpi), scaled(80, dpi))]
        differ = sum(screen.getpixel((left + x, top + y)) != picture.getpixel((x, y)) for x, y in header)
        assert differ == 0, f"{differ} pixels of the panel's header differ from {name}"


def check_overlay(h, app, dpi):
    show_pattern(h)
    overlay = open_overlay(h, app)
    panel = h.driver.ok("child", overlay)[0]
    xdo("mousemove", 900, 600)
    wait_for(lambda: panel_lines(h, panel)[1:] == IDLE, f"the panel never read {IDLE}: {panel_lines(h, panel)}")
    assert panel_lines(h, panel)[0].startswith("·Pixel RGB(")
    assert_panel_fits(h, panel, dpi, f"the idle panel at {dpi} DPI")
    drag(700, 400, 1100, 700)
    xdo("mousemove", 900, 550)
    wait_for(lambda: panel_lines(h, panel)[1:] == SELECTED, f"the panel never read {SELECTED}: {panel_lines(h, panel)}")
    assert_panel_fits(h, panel, dpi, f"the selected panel at {dpi} DPI")
    screen = h.screen(f"e2e-english-overlay-{dpi}.png")
    if dpi in (96, 192):
        assert_english_caption(screen, [int(v) for v in h.driver.ok("crect", panel)], dpi)
    focus_under_pointer()
    xdo("key", "Escape")
    xdo("key", "Escape")
    assert wait_until(lambda: not overlay_open(h, overlay))
    assert wait_until(app.visible)


def test_english_texts_read_back_and_fit_at_every_scale(h):
    try:
        h.use_locale("C.UTF-8")
        for dpi in (96, 144, 192):
            h.reconfigure(dpi=dpi)
            assert h.driver.ok("acp") == ["1252"] and h.driver.ok("dpi") == [str(dpi)]
            xdo("mousemove", 1919, 1079)
            folder = os.path.join(h.work, f"english-{dpi}")
            os.makedirs(folder)
            app = h.app(SECTION + gbk("\r\n检测周期(秒)=2\r\n保存地址=") + windows_path(folder).encode()).start()
            app.wait_painted(f"the English window at {dpi} DPI")
            check_main_window(h, app, dpi)
            check_box(h, app, dpi)
            check_menu(h, dpi)
            check_dialog(h, app, dpi)
            check_overlay(h, app, dpi)
            app.close()
            assert app.wait_exit() == 0
            assert gbk("语言") not in app.ini(), "the language that was never chosen is not written"
            h.end_case()
    finally:
        h.reconfigure()
        h.use_locale("zh_CN.UTF-8")

"""映匣 in the background: the tray icon, its menu, the capture key, start with Windows, /tray,
one copy per folder, notices as balloons."""
import os
import subprocess

from PIL import Image
from test_save_cycle import log_line
from test_screens import focus_under_pointer
from yx import IDOK, IDYES, gbk, unhex, wait_for, wait_until, windows_path

SECTION = gbk("[系统配置]")
EXTENDED = gbk("[扩展设置]")
MOD_ALT, MOD_CONTROL = 0x1, 0x2
VK = {"D": 0x44, "C": 0x43, "F": 0x46, "L": 0x4C, "A": 0x41, "M": 0x4D, "H": 0x48, "X": 0x58}


def xdo(*args):
    subprocess.run(["xdotool", *map(str, args)], check=True)


def tray_icon(h):
    """The icon's point in Wine's tray window, once the program has added it."""
    answer = wait_for(lambda: h.driver("trayicon").startswith("ok") and h.driver("trayicon"),
                      "the tray icon never appeared", timeout=30)
    return [int(v) for v in answer.split()[1:]]


def park(h):
    width, height = (int(v) for v in h.driver.ok("screen"))
    xdo("mousemove", width - 1, height - 1)


def tooltip(h, expected):
    """Rests the pointer on the icon until its tooltip reads `expected`; each try moves the pointer
    off the icon and back, so the tooltip shows afresh."""
    x, y = tray_icon(h)

    def shown():
        # Off the icon but inside the tray window, so its tooltip sees the pointer leave.
        xdo("mousemove", x + 60, y)
        xdo("mousemove", x, y)
        answer = h.driver("tooltip", 3000)
        return answer.startswith("ok") and unhex(answer.split()[2]) == gbk(expected)
    wait_for(shown, f"the tooltip never read {expected}", timeout=60, step=0.2)
    park(h)


def tray_window_focused():
    """True when Wine's tray window holds the X focus."""
    focus = subprocess.run(["xdotool", "getwindowfocus"], capture_output=True, text=True).stdout.strip()
    names = subprocess.run(["xdotool", "getwindowname", focus], capture_output=True, text=True).stdout
    return names.strip() == "Wine System Tray"


def right_click_icon(h):
    """A right click that lets the tray window settle between press and release, as a hand does.
    The tray window takes the focus on the press; with both at once (xdotool's click) it could take
    it only after the program had opened its menu, and the menu closed as soon as it opened."""
    x, y = tray_icon(h)
    xdo("mousemove", x, y, "mousedown", 3)
    wait_until(tray_window_focused, 2, 0.05)
    xdo("mouseup", 3)


def open_menu(h):
    """Right-clicks the icon until the menu is shown: the tray window may take a first click."""
    def opened():
        right_click_icon(h)
        answer = h.driver("menu", 2000)
        return answer.startswith("ok") and answer.split()[1]
    return wait_for(opened, "a right click on the icon never opened the menu", timeout=30, step=0.2)


def choose(h, key):
    """Opens the menu and picks an item by its access key."""
    menu = open_menu(h)
    h.driver.ok("key", menu, VK[key])
    wait_for(lambda: h.driver.ok("state", menu)[1] == "0", f"the menu stayed open after &{key}")


def left_click_icon(h):
    x, y = tray_icon(h)
    xdo("mousemove", x, y, "click", 1)
    park(h)


def red_dot_shown(h, name):
    """True when the icon shows the red dot of detection."""
    x, y = tray_icon(h)
    screen = h.screen(name)
    icon = [screen.getpixel((x - 10 + dx, y - 10 + dy)) for dx in range(22) for dy in range(22)]
    return any(r > 200 and g < 90 and b < 90 for r, g, b in icon)


def detection_notice(app):
    box = app.message_box()
    assert box.text == gbk("开启第三方检测成功! 检测周期 [ 2 秒 ]"), box.text
    app.answer(box, IDOK)


def close_and_read(app):
    app.close()
    assert app.wait_exit() == 0
    return app.ini()


def test_icon_tooltip_and_look_follow_detection_and_the_count(h):
    folder = os.path.join(h.work, "traysaves")
    os.makedirs(folder)
    app = h.app(SECTION + gbk("\r\n检测周期(秒)=2\r\n保存地址=") + windows_path(folder).encode()).start()
    tooltip(h, "映匣 · 未检测")
    assert wait_until(lambda: not red_dot_shown(h, "e2e-tray-off.png"), timeout=5), "no dot while detection is off"
    app.click("DetectionButton")
    detection_notice(app)
    tooltip(h, "映匣 · 检测中 · 已保存 0 张")
    wait_for(lambda: red_dot_shown(h, "e2e-tray-on.png"), "the icon never showed the dot of detection")
    h.driver.ok("putbitmap", windows_path(write_picture(h)).encode().hex())
    wait_for(lambda: os.listdir(folder), "the picture was never saved")
    tooltip(h, "映匣 · 检测中 · 已保存 1 张")
    app.click("DetectionButton")
    tooltip(h, "映匣 · 未检测")
    assert close_and_read(app).find(EXTENDED) < 0, "no setting changed: no section of its own"
    wait_for(lambda: not h.driver("trayicon").startswith("ok"), "the icon stayed after the program ended")


def write_picture(h):
    path = os.path.join(h.work, "tray.bmp")
    Image.new("RGB", (40, 30), (10, 200, 30)).save(path)
    return path


def test_left_click_brings_back_a_window_minimised_to_the_tray(h):
    app = h.app().start()
    before = app.rect()
    choose(h, "M")  # 最小化到托盘, on
    h.driver.ok("minimize", app.hwnd)
    wait_for(lambda: not app.visible(), "minimising did not hide the window in the tray")
    left_click_icon(h)
    wait_for(app.visible, "a left click on the icon did not show the window")
    wait_for(lambda: h.driver.ok("iconic", app.hwnd) == ["0"], "the window came back minimised")
    assert app.rect() == before, "the window comes back where it was"
    wait_for(lambda: h.driver.ok("foreground") == [app.hwnd], "the window is not in front")
    # Off again: minimising leaves the window on the taskbar, as before.
    choose(h, "M")
    h.driver.ok("minimize", app.hwnd)
    wait_for(lambda: h.driver.ok("iconic", app.hwnd) == ["1"], "the window was not minimised")
    assert app.visible(), "without the setting a minimised window stays shown"
    left_click_icon(h)
    wait_for(lambda: h.driver.ok("iconic", app.hwnd) == ["0"], "a left click did not restore the minimised window")
    ini = close_and_read(app)
    assert ini.endswith(b"\r\n" + EXTENDED + gbk("\r\n最小化到托盘=0")), ini


def test_menu_items_do_what_the_buttons_do(h):
    folder = os.path.join(h.work, "traymenu", "new")
    app = h.app(SECTION + gbk("\r\n检测周期(秒)=2\r\n保存地址=") + windows_path(folder).encode()).start()
    choose(h, "D")  # 开始检测: the button's notice, its caption
    detection_notice(app)
    assert app.text("DetectionButton") == gbk("停止")
    choose(h, "D")  # 停止检测
    wait_for(lambda: app.text("DetectionButton") == gbk("检测"), "停止检测 did not switch detection off")

    choose(h, "C")  # 截图: the overlay, the window hidden meanwhile
    overlay = h.driver.ok("find", "CaptureOverlay", "-", 30000)[0]
    assert not app.visible()
    assert h.driver("painted", overlay, 60000) == "ok", "the overlay never painted"
    xdo("mousemove", 700, 500, "key", "Escape")
    wait_for(lambda: h.driver.ok("state", overlay)[0] == "0", "Esc did not close the overlay")
    wait_for(app.visible, "the window did not come back after the capture")

    choose(h, "F")  # 打开保存目录: the save's question, then the folder is made and shown
    box = app.message_box()
    assert box.text == b"[ " + windows_path(folder).encode() + gbk("\\ ] 不存在,是否创建？"), box.text
    app.answer(box, IDYES)
    wait_for(lambda: os.path.isdir(folder), "the folder was not created")
    browser = h.driver("find", "-", "new".encode().hex(), 60000)
    assert browser.startswith("ok"), "no file browser showed the folder"
    h.driver.ok("close", browser.split()[1])

    choose(h, "X")  # 退出: what the close button does
    assert app.wait_exit() == 0
    assert gbk("保存地址=") in app.ini()


def close_overlay_with_esc(h, overlay):
    """Esc pressed as the user presses it, with the X focus on the overlay. A real key comes after
    the capture key's own releases; a posted one could overtake them and read as Alt+Esc, which
    leaves the overlay open."""
    left, top, right, bottom = (int(v) for v in h.driver.ok("rect", overlay)[:4])
    xdo("mousemove", (left + right) // 2, (top + bottom) // 2)
    focus_under_pointer()
    xdo("key", "Escape")
    wait_for(lambda: h.driver.ok("state", overlay)[0] == "0", "Esc did not close the overlay")


def test_capture_key_opens_the_overlay_and_esc_closes_it(h):
    app = h.app().start()
    tray_icon(h)
    for _ in range(2):  # once more: the key is still registered after a capture
        # Wine hears keys only through an X window of its own: the root window under a parked
        # pointer, or the tray window, may hold the X focus. The main window takes it.
        left, top, right, _, _, _ = app.rect()
        xdo("mousemove", (left + right) // 2, top + 10)
        focus_under_pointer()
        xdo("key", "ctrl+alt+x")
        overlay = h.driver.ok("find", "CaptureOverlay", "-", 30000)[0]
        assert not app.visible(), "the window is hidden while the overlay is open"
        assert h.driver("painted", overlay, 60000) == "ok", "the overlay never painted"
        close_overlay_with_esc(h, overlay)
        wait_for(app.visible, "the window did not come back")
    close_and_read(app)


def balloon(h, expected):
    """The balloon that shows `expected` within the time (Wine draws it as a tooltip)."""
    def shown():
        answer = h.driver("tooltip", 1000)
        return answer.startswith("ok") and gbk(expected) in unhex(answer.split()[2])
    wait_for(shown, f"no balloon said {expected}", timeout=30, step=0.2)


def test_a_key_another_program_holds_gives_one_balloon_no_box_and_is_tried_again(h):
    h.driver.ok("holdkey", MOD_CONTROL | MOD_ALT, VK["X"])
    app = h.app().start()
    balloon(h, "截图热键 Ctrl+Alt+X 已被其他程序占用")
    assert app.caption() == gbk("映匣 V 1.0")  # creation is over: its box would be open by now
    assert app.box_shown_now() is None, "a taken key shows no box"
    # Given back, the key is registered again the next time the menu opens.
    assert h.driver.ok("freekey") == ["1"]
    menu = open_menu(h)
    h.driver.ok("key", menu, 0x1B)
    wait_for(lambda: h.driver.ok("state", menu)[1] == "0", "Esc did not close the menu")
    # Wine hears the key only with the X focus on one of its windows: the main window's.
    left, top, right, _, _, _ = app.rect()
    xdo("mousemove", (left + right) // 2, top + 10)
    focus_under_pointer()
    xdo("key", "ctrl+alt+x")
    overlay = h.driver.ok("find", "CaptureOverlay", "-", 30000)[0]
    assert h.driver("painted", overlay, 60000) == "ok"
    close_overlay_with_esc(h, overlay)
    close_and_read(app)


def test_a_key_given_back_by_its_holder_works_again_within_a_minute_without_a_word(h):
    h.driver.ok("holdkey", MOD_CONTROL | MOD_ALT, VK["X"])
    app = h.app().start()
    balloon(h, "截图热键 Ctrl+Alt+X 已被其他程序占用")
    assert h.driver.ok("freekey") == ["1"]
    # Neither the menu nor the settings open: the retry of each minute alone takes the key back.
    # Pressed now and then with the X focus on the main window, where it does nothing else.
    left, top, right, _, _, _ = app.rect()

    def overlay_opened():
        xdo("mousemove", (left + right) // 2, top + 10)
        focus_under_pointer()
        xdo("key", "ctrl+alt+x")
        answer = h.driver("find", "CaptureOverlay", "-", 3000)
        return answer.startswith("ok") and answer.split()[1]
    overlay = wait_for(overlay_opened, "the key given back never opened the capture", timeout=90, step=1)
    assert h.driver("painted", overlay, 60000) == "ok"
    close_overlay_with_esc(h, overlay)
    wait_for(app.visible, "the window did not come back")
    answer = h.driver("tooltip", 2000)
    assert not (answer.startswith("ok") and gbk("截图热键") in unhex(answer.split()[2])), \
        "taking the key back is said by no balloon"
    close_and_read(app)


def type_key(h, key_box, keys, value):
    """Clicks the key dialog's key box and types keys into it, until it holds the control's value."""
    left, top, right, bottom = (int(v) for v in h.driver.ok("rect", key_box)[:4])
    xdo("mousemove", (left + right) // 2, (top + bottom) // 2, "click", 1)
    xdo("key", keys)
    wait_for(lambda: h.driver.ok("hotkeyvalue", key_box) == [value], f"the key box never held {keys}")


def test_the_key_dialog_refuses_a_key_that_types_and_says_why(h):
    app = h.app().start()
    menu = open_menu(h)
    h.driver.ok("key", menu, VK["H"])
    dialog = app.message_box().hwnd  # the dialog is a #32770 as a box is
    key_box, ok = (h.driver.ok("control", dialog, id)[0] for id in (1101, 1))
    reason = h.driver.ok("control", dialog, 1104)[0]
    type_key(h, key_box, "x", "0058")
    h.driver.ok("click", ok)
    wait_for(lambda: unhex(h.driver.ok("text", reason)[0]) ==
             gbk("截图热键 X 须带 Ctrl、Alt 或 Win,只有 PrintScreen、Pause 和 F1-F24 可以不带"),
             "the dialog did not say why X is refused")
    assert h.driver.ok("state", dialog)[0] == "1", "the dialog stays open for another key"
    type_key(h, key_box, "ctrl+shift+q", "0351")  # HOTKEYF_SHIFT | HOTKEYF_CONTROL, Q
    assert unhex(h.driver.ok("text", reason)[0]) == b"", "the reason goes with the key it was for"
    h.driver.ok("click", ok)
    wait_for(lambda: h.driver.ok("state", dialog)[0] == "0", "the dialog did not close on a key it takes")
    assert close_and_read(app).endswith(EXTENDED + gbk("\r\n截图热键=Ctrl+Shift+Q"))


def test_a_key_that_types_in_system_ini_gives_ctrl_alt_x_and_is_kept_as_written(h):
    ini = SECTION + gbk("\r\n检测周期(秒)=2\r\n") + EXTENDED + gbk("\r\n截图热键=X")
    app = h.app(ini).start()
    tray_icon(h)
    # X stays every program's: the driver can take it, and the program holds Ctrl+Alt+X instead.
    h.driver.ok("holdkey", 0, VK["X"])
    assert h.driver.ok("freekey") == ["1"]
    assert h.driver("holdkey", MOD_CONTROL | MOD_ALT, VK["X"]) == "err 1409", "Ctrl+Alt+X is not the program's"
    left, top, right, _, _, _ = app.rect()
    xdo("mousemove", (left + right) // 2, top + 10)
    focus_under_pointer()
    xdo("key", "ctrl+alt+x")
    overlay = h.driver.ok("find", "CaptureOverlay", "-", 30000)[0]
    assert h.driver("painted", overlay, 60000) == "ok", "the overlay never painted"
    close_overlay_with_esc(h, overlay)
    wait_for(app.visible, "the window did not come back")
    assert close_and_read(app).endswith(EXTENDED + gbk("\r\n截图热键=X")), "the text is kept as the user wrote it"
    assert log_line(app, r"the capture key in System.ini is not taken, Ctrl\+Alt\+X stands in: .+"), "the log does not say why"


def test_start_with_windows_writes_removes_and_takes_over_the_run_value(h):
    app = h.app().start()
    exe = windows_path(os.path.join(app.dir, "yingxia.exe"))
    ours = f'"{exe}" /tray'

    def run_value():
        word = h.driver.ok("runvalue")[0]
        return None if word == "none" else unhex(word).decode("utf-16-le")
    choose(h, "A")
    wait_for(lambda: run_value() == ours, f"开机启动 did not write {ours}: {run_value()}")
    choose(h, "A")
    wait_for(lambda: run_value() is None, "开机启动 did not remove the value")
    # A value that starts another copy shows unchecked, so checking points it here.
    other = '"C:\\elsewhere\\yingxia.exe" /tray'
    h.driver.ok("setrunvalue", other.encode("utf-16-le").hex())
    choose(h, "A")
    wait_for(lambda: run_value() == ours, f"checking did not point the value here: {run_value()}")
    close_and_read(app)


def test_tray_start_shows_no_window_until_the_icon_is_clicked(h):
    app = h.app().start(wait_window=False, args=["/tray"])
    tray_icon(h)
    hwnd = h.driver.ok("findany", "YxMainWindow", 30000)[0]
    assert h.driver("painted", hwnd, 1000) == "err timeout", "started in the tray, the window stays hidden"
    assert h.driver.ok("state", hwnd)[1] == "0"
    left_click_icon(h)
    app.hwnd = app.find_main()
    app.wait_painted()
    assert app.text("DetectionButton") == gbk("检测"), "detection starts off, as before"
    close_and_read(app)


def test_tray_start_with_detection_on_start_gives_its_notice_as_a_balloon(h):
    ini = SECTION + gbk("\r\n检测周期(秒)=2\r\n") + EXTENDED + gbk("\r\n启动时开始检测=1")
    app = h.app(ini).start(wait_window=False, args=["/tray"])
    balloon(h, "开启第三方检测成功! 检测周期 [ 2 秒 ]")
    assert app.box_shown_now() is None, "the notice of a start in the tray is a balloon"
    tooltip(h, "映匣 · 检测中 · 已保存 0 张")
    left_click_icon(h)
    app.hwnd = app.find_main()
    assert app.text("DetectionButton") == gbk("停止")
    assert close_and_read(app).endswith(b"\r\n" + EXTENDED + gbk("\r\n启动时开始检测=1")), "the section stays as it was"


def test_a_second_start_from_the_folder_shows_the_first_and_ends(h):
    ini = SECTION + gbk("\r\n检测周期(秒)=2\r\n保存位置=1")
    app = h.app(ini).start()
    h.driver.ok("minimize", app.hwnd)
    wait_for(lambda: h.driver.ok("iconic", app.hwnd) == ["1"], "the window was not minimised")
    h.driver.ok("putbitmap", windows_path(write_picture(h)).encode().hex())
    stamp = os.stat(app.ini_path).st_mtime_ns
    second = subprocess.Popen(["wine", windows_path(os.path.join(app.dir, "yingxia.exe"))], cwd=h.work)
    assert second.wait(timeout=60) == 0
    wait_for(lambda: h.driver.ok("iconic", app.hwnd) == ["0"] and app.visible(), "the first window was not restored")
    wait_for(lambda: h.driver.ok("foreground") == [app.hwnd], "the first window is not in front")
    assert (app.ini(), os.stat(app.ini_path).st_mtime_ns) == (ini, stamp), "the second start left System.ini alone"
    assert h.driver("gettext").startswith("err"), "the second start left the picture on the clipboard"
    def copies():
        return {word.split(":")[1] for word in h.driver.ok("toplevels") if unhex(word.split(":")[0]) == b"YxMainWindow"}
    assert len(copies()) == 1, f"one copy runs: {copies()}"
    # A copy in another folder is another setup: it runs beside the first.
    other = h.app().start(wait_window=False)
    wait_for(lambda: len(copies()) == 2, "a copy in another folder did not start")
    assert other.proc.poll() is None
    close_and_read(app)


def test_a_second_start_through_a_link_to_the_folder_shows_the_first_and_ends(h):
    app = h.app().start()
    h.driver.ok("minimize", app.hwnd)
    wait_for(lambda: h.driver.ok("iconic", app.hwnd) == ["1"], "the window was not minimised")
    # A symbolic link to the program's folder, one to a folder above it, and one on drive C: of the
    # prefix: the same folder by other names, which no spelling rule can tell.
    link = os.path.join(h.work, "link-to-the-program")
    above = os.path.join(h.work, "link-above")
    on_c = os.path.join(os.environ["WINEPREFIX"], "drive_c", os.path.basename(app.dir))
    os.symlink(app.dir, link)
    os.symlink(os.path.dirname(app.dir), above)
    os.symlink(app.dir, on_c)
    try:
        for path in (windows_path(os.path.join(link, "yingxia.exe")),
                     windows_path(os.path.join(above, os.path.basename(app.dir), "yingxia.exe")),
                     "C:\\" + os.path.basename(app.dir) + "\\yingxia.exe"):
            second = subprocess.Popen(["wine", path], cwd=h.work)
            try:
                assert second.wait(timeout=60) == 0
            finally:
                if second.poll() is None:  # a second copy that runs on: not left to the next case
                    second.kill()
                    second.wait()
            wait_for(lambda: h.driver.ok("iconic", app.hwnd) == ["0"] and app.visible(),
                     f"the first window was not restored by a start from {path}")
            copies = [word for word in h.driver.ok("toplevels") if unhex(word.split(":")[0]) == b"YxMainWindow"]
            assert len(copies) == 1, f"a second copy runs after a start from {path}"
            h.driver.ok("minimize", app.hwnd)
            wait_for(lambda: h.driver.ok("iconic", app.hwnd) == ["1"], "the window was not minimised")
    finally:
        os.remove(on_c)
    close_and_read(app)


def test_notices_as_balloons_instead_of_boxes(h):
    folder = os.path.join(h.work, "balloons")
    os.makedirs(folder)
    ini = (SECTION + gbk("\r\n检测周期(秒)=2\r\n保存提示=1\r\n保存地址=") + windows_path(folder).encode() + b"\r\n"
           + EXTENDED + gbk("\r\n提示方式=气泡"))
    app = h.app(ini).start()
    app.click("DetectionButton")
    balloon(h, "开启第三方检测成功! 检测周期 [ 2 秒 ]")
    assert app.box_shown_now() is None, "the detection notice is a balloon"
    h.driver.ok("putbitmap", windows_path(write_picture(h)).encode().hex())
    saved = wait_for(lambda: os.listdir(folder), "the picture was never saved")
    balloon(h, f" [ {saved[0]} ] 保存成功!")
    assert app.box_shown_now() is None, "the save notice is a balloon"
    close_and_read(app)

"""The main window of the real yingxia.exe: settings in, controls, layout, settings out."""
import os
import subprocess

from yx import IDOK, gbk, wait_until, windows_path  # noqa: F401

SECTION = gbk("[系统配置]")


def close_and_read(app):
    app.close()
    assert app.wait_exit() == 0
    return app.ini()


def test_first_start_uses_defaults_and_writes_settings_on_close(h):
    app = h.app().start()
    assert app.caption() == gbk("映匣 V 1.0")
    assert app.checked("JpgOption") and not app.checked("PngOption")
    assert not app.checked("SaveNoticeCheck") and not app.checked("ClearPreviewCheck")
    assert app.text("DetectionButton") == gbk("检测") and app.text("CaptureButton") == gbk("截图")
    folder = app.text("FolderBox")
    assert folder.endswith(b"\\") and b"Documents" in folder, folder
    left, top, right, bottom, _, _ = app.rect()
    assert (right - left, bottom - top) == (500, 350)
    assert (left, top) == ((1920 - 500) // 2, (1080 - 350) // 2)
    assert close_and_read(app) == SECTION + b"\r\n" + gbk("保存地址=") + folder + b"\r\n" + gbk("检测周期(秒)=2")


def test_stored_settings_keep_their_order_other_sections_and_odd_lines(h):
    ini = (b"[Other]\r\nk = v\r\n\r\n;note\r\n" + SECTION + b"\r\n" + gbk("保存位置=1\r\n保存提示=0.5\r\n")
           + gbk("检测周期(秒)=1.5\r\n保存地址=D:\\shots\r\n") + b"x=1=2\r\n[Tail]\r\nlast=")
    app = h.app(ini).start()
    assert app.checked("PngOption") and not app.checked("JpgOption")
    assert app.checked("SaveNoticeCheck") and not app.checked("ClearPreviewCheck")
    assert app.text("FolderBox") == b"D:\\shots\\"
    app.set_text("FolderBox", gbk("E:\\图片"))
    expected = (b"[Other]\r\nk = v\r\n" + SECTION + b"\r\n" + gbk("保存位置=1\r\n保存提示=0.5\r\n")
                + gbk("检测周期(秒)=1.5\r\n保存地址=E:\\图片\r\n") + b"x=1=2\r\n[Tail]\r\nlast=")
    assert close_and_read(app) == expected


def test_each_control_click_is_stored(h):
    app = h.app().start()
    for name in ("PngOption", "SaveNoticeCheck", "ClearPreviewCheck"):
        app.click(name)
    assert wait_until(lambda: app.checked("ClearPreviewCheck"))
    app.click("ClearPreviewCheck")
    assert wait_until(lambda: not app.checked("ClearPreviewCheck"))
    folder = app.text("FolderBox")
    assert close_and_read(app) == (SECTION + gbk("\r\n保存位置=1\r\n保存提示=1\r\n清空预览=0\r\n保存地址=") + folder
                                   + gbk("\r\n检测周期(秒)=2"))


def test_escape_closes_the_window_and_saves(h):
    app = h.app(SECTION + gbk("\r\n检测周期(秒)=3")).start()
    left, top, right, bottom, _, _ = app.rect("FolderBox")
    subprocess.run(["xdotool", "mousemove", str(left + 20), str(top + 8), "click", "1"], check=True)
    edit = app.control("FolderBox")
    assert wait_until(lambda: h.driver.ok("focus", app.hwnd)[0] == edit), "the click gives the folder box the focus"
    subprocess.run(["xdotool", "key", "Escape"], check=True)
    assert app.wait_exit() == 0
    assert gbk("保存地址=") in app.ini()


def test_period_of_ten_seconds_shows_the_notice_and_less_does_not(h):
    app = h.app(SECTION + gbk("\r\n检测周期(秒)=10")).start(wait_window=False)
    box = app.message_box()
    assert (box.title, box.text, box.buttons, box.icon) == (gbk("系统提示!!"), gbk("检测周期大于10秒"), [IDOK],
                                                            "information")
    app.answer(box, IDOK)
    app.hwnd = app.find_main()
    assert box.owner == app.hwnd
    assert close_and_read(app) == SECTION + gbk("\r\n保存地址=") + app_folder_line(app)[1] + gbk("\r\n检测周期(秒)=10")

    calm = h.app(SECTION + gbk("\r\n检测周期(秒)=9.9999")).start()
    # The notice would come while the window is created; a round trip through its queue shows
    # that creation is over.
    assert calm.caption() == gbk("映匣 V 1.0")
    assert calm.box_shown_now() is None
    calm.close()
    assert calm.wait_exit() == 0


def app_folder_line(app):
    for line in app.ini().split(b"\r\n"):
        if line.startswith(gbk("保存地址=")):
            return line, line[len(gbk("保存地址=")):]
    raise AssertionError("no folder line")


def test_resizing_lays_the_controls_out(h):
    app = h.app().start()
    h.driver.ok("resize", app.hwnd, 700, 500)
    assert wait_until(lambda: app.rect()[2] - app.rect()[0] == 700), "the window takes the new size"
    W, H = app.rect()[4:]
    assert (W, H) != (0, 0)
    assert app.child_rect("Preview") == (0, 0, W, H - 40)
    assert app.child_rect("FolderPanel") == (0, H - 40, W, 40)
    assert app.child_rect("DetectionButton") == (W - 32 - 8, 8, 32, 24)
    assert app.child_rect("FolderBox") == (64, 9, W - 64 - 100, 22)
    assert app.child_rect("JpgOption")[0] == W - 100 + 10
    assert app.child_rect("SaveNoticeCheck") == (W - 72 - 5, H - 40 - 16 - 5, 72, 16)
    assert app.child_rect("ClearPreviewCheck") == (W - 72 - 5, H - 40 - 16 - 5 - 16 - 3, 72, 16)
    assert app.child_rect("CaptureButton") == (W - 32 - 5, 5, 32, 24)
    app.close()
    assert app.wait_exit() == 0


def test_started_from_another_directory_finds_its_settings(h):
    app = h.app(SECTION + gbk("\r\n保存位置=1\r\n检测周期(秒)=2"))
    app.start(cwd="/")
    assert app.checked("PngOption")
    app.close()
    assert app.wait_exit() == 0
    assert app.ini().startswith(SECTION + gbk("\r\n保存位置=1\r\n保存地址="))


def test_double_click_on_the_folder_opens_it_in_the_shell(h):
    folder = os.path.join(h.work, "yxopen")
    os.makedirs(folder, exist_ok=True)
    app = h.app().start()
    app.set_text("FolderBox", windows_path(folder).encode() + b"\\")
    left, top, right, bottom, _, _ = app.rect("FolderBox")
    subprocess.run(["xdotool", "mousemove", str(left + 30), str(top + 8), "click", "--repeat", "2", "--delay", "80", "1"],
                   check=True)
    browser = h.driver("find", "-", "yxopen".encode().hex(), 60000)
    assert browser.startswith("ok"), "no file browser showed the folder"
    h.driver.ok("close", browser.split()[1])
    app.close()
    assert app.wait_exit() == 0


def test_a_window_too_small_for_the_preview_hides_it_until_there_is_room(h):
    app = h.app().start()
    preview = app.control("Preview")
    h.driver.ok("resize", app.hwnd, 300, 50)
    assert wait_until(lambda: app.rect()[5] < 40), f"the client area is lower than the bottom panel: {app.rect()}"
    assert wait_until(lambda: h.driver.ok("state", preview)[1] == "0"), "a preview of no height is hidden"
    assert app.child_rect("FolderPanel")[1] == app.rect()[5] - 40, "the panel still follows the layout"
    h.driver.ok("resize", app.hwnd, 500, 350)
    assert wait_until(lambda: h.driver.ok("state", preview)[1] == "1")
    app.close()
    assert app.wait_exit() == 0

"""The program under the Chinese code page 936 and under 1252 (Wine with LANG=C.UTF-8, an English
Windows, where the user chose 中文): its texts read as Chinese through the W messages, folders
of any name take the saves, System.ini is the same bytes under both, and a folder GBK cannot hold
survives a restart."""
import os

import pictures
from test_save_cycle import new_files, put_dib
from yx import IDOK, unhex, wait_until, windows_path

CODE_PAGES = [("C.UTF-8", 1252), ("zh_CN.UTF-8", 936)]
TEXTS = {"CaptureButton": "截图", "DetectionButton": "检测", "ClearPreviewCheck": "清空预览", "SaveNoticeCheck": "保存提示",
         "FolderLabel": "保存目录:", "JpgOption": "jpg", "PngOption": "png"}
FOLDERS = ["截图", "스크린샷", "好運"]


def unicode_clipboard(h):
    answer = h.driver("getunicode")
    return unhex(answer.split()[1]).decode("utf-16-le") if answer.startswith("ok") else None


def save_into(h, app, folder, count):
    """Types the folder, saves one picture with detection on and returns the saved path."""
    app.set_wide_text("FolderBox", windows_path(folder) + "\\")
    assert app.wide_text("FolderBox") == windows_path(folder) + "\\"
    app.click("DetectionButton")
    box = app.message_box()
    app.answer(box, IDOK)
    put_dib(h, pictures.dib(pictures.LAYOUTS[0])[0])
    # The finished file only: the picture is written to a temporary file in the folder first.
    assert wait_until(lambda: len(new_files(folder, [])) == 1, timeout=60), f"nothing saved in {folder}"
    path = windows_path(folder) + "\\" + new_files(folder, [])[0]
    assert wait_until(lambda: unicode_clipboard(h) == path, timeout=30), unicode_clipboard(h)
    assert wait_until(lambda: app.wide_text() == f"映匣 V 1.0 第 [ {count} ] 个.")
    app.click("DetectionButton")
    assert wait_until(lambda: app.wide_text("DetectionButton") == "检测")
    return path


def run_under(h, lang, code_page):
    h.use_locale(lang)
    assert h.driver.ok("acp") == [str(code_page)]
    root = os.path.join(h.work, lang)
    folders = {name: os.path.join(root, name) for name in FOLDERS}
    for folder in folders.values():
        os.makedirs(folder)
    app = h.app("[扩展设置]\r\n语言=中文".encode("gbk")).start()
    assert app.wide_text() == "映匣 V 1.0"
    assert {name: app.wide_text(name) for name in TEXTS} == TEXTS
    for count, name in enumerate(FOLDERS, start=1):
        save_into(h, app, folders[name], count)
    h.screenshot(os.path.join(h.build, f"e2e-unicode-{lang}.png"))

    # The Korean folder is the one kept: GBK cannot hold it, GB18030's four-byte codes can.
    app.set_wide_text("FolderBox", windows_path(folders["스크린샷"]))
    app.close()
    app.wait_exit()
    ini = app.ini()
    again = h.app(folder=app.dir).start()
    assert again.wide_text("FolderBox") == windows_path(folders["스크린샷"]) + "\\"
    again.close()
    again.wait_exit()
    return ini.replace(windows_path(root).encode(), b"<root>")


def test_texts_folders_and_settings_under_code_pages_1252_and_936(h):
    try:
        inis = [run_under(h, lang, code_page) for lang, code_page in CODE_PAGES]
    finally:
        h.use_locale("zh_CN.UTF-8")
    assert inis[0] == inis[1], inis
    korean = "스크린샷".encode("gb18030")
    assert korean in inis[0] and "[系统配置]".encode("gbk") in inis[0], inis[0]
    assert inis[0].startswith("[扩展设置]\r\n语言=中文".encode("gbk")), "the chosen language stays as written"

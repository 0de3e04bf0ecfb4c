"""The real yingxia.exe against hand-edited settings, empty and relative folders, leftovers of
a killed save and folders deeper than MAX_PATH."""
import os

import pictures
from test_save_cycle import put_bitmap, wait_saved
from yx import IDOK, IDYES, gbk, windows_path

SECTION = gbk("[系统配置]")


def detecting(app):
    app.click("DetectionButton")
    app.answer(app.message_box(), IDOK)
    assert app.text("DetectionButton") == gbk("停止")


def test_a_utf8_file_with_lf_line_ends_keeps_every_value_and_section(h):
    text = ("[Other]\nk = v\n\n[系统配置]\n保存位置=1\n保存提示=1\n检测周期(秒)=1.5\n保存地址=D:\\截图\n"
            "[Tail]\nlast=中文\n")
    app = h.app(b"\xef\xbb\xbf" + text.encode("utf-8")).start()
    assert app.checked("PngOption") and app.checked("SaveNoticeCheck")
    assert app.text("FolderBox") == gbk("D:\\截图\\")
    app.close()
    assert app.wait_exit() == 0
    assert app.ini() == gbk("[Other]\r\nk = v\r\n[系统配置]\r\n保存位置=1\r\n保存提示=1\r\n检测周期(秒)=1.5\r\n"
                            "保存地址=D:\\截图\\\r\n[Tail]\r\nlast=中文")
    assert not os.path.exists(app.ini_path + ".bak"), "a file read as plain text needs no copy"


def test_a_file_that_is_no_text_is_copied_before_it_is_replaced(h):
    original = SECTION + gbk("\r\n保存位置=1\r\n") + b"odd=\xff\xfe\r\n;comment"
    app = h.app(original).start()
    assert app.checked("PngOption")
    app.close()
    assert app.wait_exit() == 0
    with open(app.ini_path + ".bak", "rb") as f:
        assert f.read() == original
    saved = app.ini()
    assert saved.startswith(SECTION + gbk("\r\n保存位置=1\r\n")) and saved.endswith(b"\r\nodd=\xff\xfe"), saved


def test_an_empty_and_a_relative_folder_give_full_paths(h):
    # An emptied box means the documents folder, the one a first start shows.
    first = h.app().start()
    documents = first.text("FolderBox")
    first.close()
    assert first.wait_exit() == 0
    assert documents.endswith(b"\\Documents\\"), documents

    app = h.app(SECTION + gbk("\r\n检测周期(秒)=0.5\r\n保存位置=1\r\n保存地址=rel\\shots")).start(cwd="/")
    detecting(app)
    put_bitmap(h, pictures.pattern(4, 4))
    box = app.message_box()
    full = windows_path(os.path.join(app.dir, "rel", "shots")).encode()
    assert box.text == b"[ " + full + gbk("\\ ] 不存在,是否创建？")
    app.answer(box, IDYES)
    wait_saved(h, os.path.join(app.dir, "rel", "shots"), [])  # with the full path on the clipboard
    assert app.text("FolderBox") == b"rel\\shots\\", "the box keeps what the user typed"

    unix_documents = os.path.join(os.environ["WINEPREFIX"], "drive_c",
                                  *documents.decode()[3:].rstrip("\\").split("\\"))
    known = os.listdir(unix_documents)
    app.set_text("FolderBox", b"")
    put_bitmap(h, pictures.pattern(5, 3))
    name = wait_saved(h, unix_documents, known, prefix=documents)[0]
    try:
        assert app.text("FolderBox") == b""
    finally:
        os.remove(os.path.join(unix_documents, name))


def test_temporary_files_of_a_killed_run_are_removed_at_start_and_before_the_next_save(h):
    folder = os.path.join(h.work, "killed")
    os.makedirs(folder)
    leftovers = {"yx1A2B.tmp": folder, "yx7f.tmp": None}  # None: beside System.ini
    others = ["yx12345.tmp", "shot.tmp"]
    app = h.app(SECTION + gbk("\r\n检测周期(秒)=0.5\r\n保存位置=1\r\n保存地址=") + windows_path(folder).encode())
    for name, where in leftovers.items():
        with open(os.path.join(where or app.dir, name), "wb") as f:
            f.write(os.urandom(1 << 20))  # what a save killed half-way leaves
    for name in others:
        for where in (folder, app.dir):
            with open(os.path.join(where, name), "wb") as f:
                f.write(b"not the program's")
    app.start()
    assert not os.path.exists(os.path.join(app.dir, "yx7f.tmp")), "removed before the window opened"
    detecting(app)
    put_bitmap(h, pictures.pattern(6, 6))
    name = wait_saved(h, folder, os.listdir(folder))[0]
    assert sorted(os.listdir(folder)) == sorted(others + [name])
    assert all(os.path.exists(os.path.join(app.dir, n)) for n in others)


def test_a_folder_of_300_characters_is_created_and_saved_into(h):
    folder = os.path.join(h.work, "deep")
    while len(windows_path(folder)) < 250:
        folder = os.path.join(folder, "d" * 30)
    folder = os.path.join(folder, "e" * (300 - len(windows_path(folder)) - 1))
    typed = windows_path(folder).encode()
    assert len(typed) == 300
    app = h.app(SECTION + gbk("\r\n检测周期(秒)=0.5\r\n保存位置=1\r\n保存地址=") + typed).start()
    detecting(app)
    pixels = pictures.pattern(9, 7)
    put_bitmap(h, pixels)
    box = app.message_box()
    assert box.text == b"[ " + typed + gbk("\\ ] 不存在,是否创建？")
    app.answer(box, IDYES)
    name = wait_saved(h, folder, [], prefix=typed + b"\\")[0]
    assert pictures.largest_difference(pictures.rgb_pixels(os.path.join(folder, name)), pixels) == 0
    assert app.text("FolderBox") == typed + b"\\"

"""剪贴板内容=路径和图片 in the real yingxia.exe: after a save the clipboard holds the path, the
saved pixels and the file, which another program reads back and the shell pastes as a copy;
the program's own put is never saved again, by it or by a copy in another folder; a content
marked private is left alone."""
import os
import tempfile

from PIL import Image

import pictures
from test_clipboard_changes import big_dib, detecting, saved
from test_save_cycle import clipboard_text, put_bitmap, put_dib
from yx import IDOK, gbk, unhex, wait_for, windows_path

KEEP_PICTURE = gbk("\r\n[扩展设置]\r\n剪贴板内容=路径和图片")


def distinct(i, width=48, height=30):
    return [[((50 * i + x) & 255, (x * 5 + y * 3 + i) & 255, (200 - 40 * i) & 255) for x in range(width)]
            for y in range(height)]


def fresh_folder(h, name):
    """A save folder of the case's own: other files' cases save into the same work folder."""
    return tempfile.mkdtemp(prefix=name + "-", dir=h.work)


def keeping(h, folder, period=None):
    return detecting(h, folder, period=period, extra=KEEP_PICTURE)


def clipboard_files(h):
    answer = h.driver("getfiles").split()
    return [unhex(word).decode("utf-16-le") for word in answer[1:]] if answer[0] == "ok" else None


def clipboard_pixels(h):
    """The clipboard's CF_DIB decoded as RGB rows."""
    path = os.path.join(h.work, "back.dib")
    h.driver.ok("getdib", windows_path(path).encode().hex())
    with open(path, "rb") as f:
        dib = f.read()
    header = int.from_bytes(dib[:4], "little")
    masks = 12 if header == 40 and int.from_bytes(dib[16:20], "little") == 3 else 0
    bmp = b"BM" + (14 + len(dib)).to_bytes(4, "little") + bytes(4) + (14 + header + masks).to_bytes(4, "little") + dib
    path = os.path.join(h.work, "back.bmp")
    with open(path, "wb") as f:
        f.write(bmp)
    return pictures.rgb_pixels(path)


def wait_files(folder, count, what):
    return wait_for(lambda: (lambda names: names if len(names) >= count else None)(saved(folder)), what)


def test_the_path_the_picture_and_the_file_are_read_back_and_the_file_pastes_as_a_copy(h):
    folder = fresh_folder(h, "keep")
    app = keeping(h, folder)
    pixels = distinct(1)
    put_bitmap(h, pixels)
    name = wait_files(folder, 1, "the picture was never saved")[0]
    path = windows_path(os.path.join(folder, name))
    wait_for(lambda: clipboard_text(h) == path.encode(), "the path never reached the clipboard")
    assert clipboard_files(h) == [path]
    assert h.driver.ok("getformat", b"Preferred DropEffect".hex())[0] == "01000000"
    assert unhex(h.driver.ok("getformat", b"YingxiaSavedFile".hex())[0]).decode("utf-16-le").rstrip("\0") == path
    saved_pixels = pictures.rgb_pixels(os.path.join(folder, name))
    assert pictures.largest_difference(saved_pixels, pixels) == 0
    assert pictures.largest_difference(clipboard_pixels(h), saved_pixels) == 0, "the picture put back is the saved one"

    pasted = fresh_folder(h, "pasted")
    h.driver.ok("pastefiles", windows_path(pasted).encode().hex())
    copy = os.path.join(pasted, name)
    wait_for(lambda: os.path.exists(copy), "the shell's paste brought no file")
    with open(copy, "rb") as a, open(os.path.join(folder, name), "rb") as b:
        assert a.read() == b.read()

    # Its own put is not saved again: the next picture is the second file, not the third.
    pixels = distinct(2)
    put_bitmap(h, pixels)
    wait_for(lambda: app.caption() == gbk("映匣 V 1.0 第 [ 2 ] 个."), "the next picture was never saved")
    assert len(saved(folder)) == 2, saved(folder)

    # The content stays the user's after the program has closed: the path, the file, the picture.
    path = wait_for(lambda: clipboard_files(h) and clipboard_files(h)[0] != path and clipboard_files(h)[0],
                    "the second picture's file never reached the clipboard")
    app.close()
    app.wait_exit()
    assert clipboard_text(h) == path.encode()
    assert clipboard_files(h) == [path]
    assert pictures.largest_difference(clipboard_pixels(h), pixels) == 0


def test_five_pictures_in_a_burst_are_five_files(h):
    folder = fresh_folder(h, "burst")
    app = keeping(h, folder)
    shots = [distinct(i) for i in range(5)]
    # Each picture follows the last one's file at once, while its put is still being made. The
    # clipboard is not read meanwhile: under Wine, another process's read of a bitmap copied as
    # CF_BITMAP counts the clipboard on, which makes the put wait for the next poll.
    for n, pixels in enumerate(shots):
        put_bitmap(h, pixels)
        wait_files(folder, n + 1, f"picture {n + 1} was never saved")
    wait_for(lambda: clipboard_files(h) is not None and pictures.largest_difference(clipboard_pixels(h), shots[-1]) == 0,
             "the last picture never came back with its file")
    assert len(saved(folder)) == 5, saved(folder)
    # A sixth, different picture shows the program kept handling the clipboard; no put came back.
    put_bitmap(h, distinct(9))
    wait_for(lambda: app.caption() == gbk("映匣 V 1.0 第 [ 6 ] 个."), "the sixth picture was never saved")
    assert len(saved(folder)) == 6, saved(folder)


def test_text_copied_while_a_4k_picture_is_saved_stays(h):
    folder = fresh_folder(h, "big-kept")
    # The notice opens once the picture is written, and the put comes only after it: text
    # copied while it is open is newer than the picture and must stay.
    app = detecting(h, folder, period="9.9", extra=gbk("\r\n保存提示=1") + KEEP_PICTURE)
    data, picture = big_dib(3840, 2160)
    put_dib(h, data)
    box = app.message_box(30000)
    assert box is not None and box.text.endswith(gbk(" ] 保存成功!")), box and box.text
    h.driver.ok("puttext", b"copied during the save".hex())
    app.answer(box, IDOK)
    wait_for(lambda: app.caption() == gbk("映匣 V 1.0 第 [ 1 ] 个."), "the caption never counted the picture")
    names = wait_files(folder, 1, "the 4K picture was never saved")
    with Image.open(os.path.join(folder, names[0])) as image:
        assert image.convert("RGB").tobytes() == picture.tobytes()
    # The cycle has ended once the next picture is saved; the text stayed until then.
    assert clipboard_text(h) == b"copied during the save"
    assert clipboard_files(h) is None
    put_bitmap(h, distinct(4))
    box = app.message_box(30000)
    assert box is not None, "the next picture was never saved"
    app.answer(box, IDOK)
    assert len(wait_files(folder, 2, "the next picture was never saved")) == 2


def test_two_copies_in_two_folders_never_save_each_others_puts(h):
    first, second = fresh_folder(h, "first"), fresh_folder(h, "second")
    ini = lambda folder: (gbk("[系统配置]\r\n保存位置=1\r\n保存地址=") + windows_path(folder).encode() +
                          gbk("\r\n[扩展设置]\r\n剪贴板内容=路径和图片\r\n启动时开始检测=1\r\n提示方式=气泡"))
    for folder in (first, second):
        h.app(ini(folder)).start(wait_window=False)
    main_window = b"YxMainWindow".hex()
    wait_for(lambda: sum(word.startswith(main_window + ":") for word in h.driver.ok("toplevels")) == 2,
             "the two copies never both showed their windows")
    # A copy that reads the picture before the other's put saves it; one that comes after finds
    # the other's marked put and leaves it. So each picture is saved by one copy or by both, and
    # which is a race; but no copy saves one picture twice, and no put is saved: the copies do not
    # feed each other.
    total = 0
    for i in range(3):
        put_bitmap(h, distinct(i))
        wait_for(lambda: len(saved(first)) + len(saved(second)) > total, f"picture {i + 1} was saved by neither copy")
        wait_for(lambda: h.driver("getformat", b"YingxiaSavedFile".hex()).startswith("ok"), "no copy put the picture back")
        total = len(saved(first)) + len(saved(second))
        assert len(saved(first)) <= i + 1 and len(saved(second)) <= i + 1, (saved(first), saved(second))
    # Quiet afterwards: a text copied now is the last content and stays, and a fourth picture is
    # still saved at most once by each copy.
    put_bitmap(h, distinct(3))
    wait_for(lambda: len(saved(first)) + len(saved(second)) > total, "picture 4 was saved by neither copy")
    wait_for(lambda: h.driver("getformat", b"YingxiaSavedFile".hex()).startswith("ok"), "no copy put picture 4 back")
    assert len(saved(first)) <= 4 and len(saved(second)) <= 4, (saved(first), saved(second))


def test_a_picture_marked_private_is_not_saved(h):
    folder = fresh_folder(h, "private")
    app = keeping(h, folder)
    for mark, value in ((b"ExcludeClipboardContentFromMonitorProcessing", 0), (b"CanIncludeInClipboardHistory", 0)):
        path = os.path.join(h.work, "private.dib")
        with open(path, "wb") as f:
            f.write(pictures.dib("rgb24")[0])
        h.driver.ok("putmarked", windows_path(path).encode().hex(), mark.hex(), value)
        wait_for(lambda: clipboard_text(h) is None and h.driver("getdib", windows_path(path + ".back").encode().hex()) == "ok",
                 "the private picture did not stay on the clipboard")
    put_bitmap(h, distinct(3))
    wait_for(lambda: app.caption() == gbk("映匣 V 1.0 第 [ 1 ] 个."), "the ordinary picture after them was never saved")
    assert len(saved(folder)) == 1, saved(folder)


def test_a_region_capture_is_one_file_with_its_picture_kept(h):
    from test_overlay import drag, open_overlay, overlay_open, show_pattern, xdo
    show_pattern(h)
    folder = fresh_folder(h, "region")
    app = keeping(h, folder)
    overlay = open_overlay(h, app)
    drag(300, 200, 420, 290)
    xdo("mousemove", 350, 250)
    xdo("click", "--repeat", 2, "--delay", 80, 1)
    wait_for(lambda: not overlay_open(h, overlay), "a double-click inside never closed the overlay")
    name = wait_files(folder, 1, "the region was never saved")[0]
    path = windows_path(os.path.join(folder, name))
    wait_for(lambda: clipboard_files(h) == [path], "the region's file never reached the clipboard")
    assert pictures.largest_difference(clipboard_pixels(h), pictures.rgb_pixels(os.path.join(folder, name))) == 0
    # Its own put is not saved again: the next picture is the second file, not the third.
    put_bitmap(h, distinct(5))
    wait_for(lambda: app.caption() == gbk("映匣 V 1.0 第 [ 2 ] 个."), "the next picture was never saved")
    assert len(saved(folder)) == 2, saved(folder)

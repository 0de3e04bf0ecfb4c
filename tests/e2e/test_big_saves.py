"""Big pictures in the real yingxia.exe: the encode and the write run off the window's thread,
so the window answers throughout; a picture copied meanwhile is saved after it; a close asked
for in the middle of a save waits for the finished file."""
import os
import subprocess
import tempfile

from PIL import Image

from test_clipboard_changes import detecting, files_by_age, saved
from test_save_cycle import clipboard_text, log_line, put_bitmap, put_dib
from yx import gbk, hexs, wait_for, windows_path

import pictures


def noise_dib(width, height):
    """A top-down 32-bit DIB of random colours (the slowest picture to encode), and its picture."""
    picture = Image.frombytes("RGB", (width, height), os.urandom(width * height * 3))
    header = pictures._info_header(width, height, 32, 0, True, width * height * 4)
    return header + picture.tobytes("raw", "BGRX"), picture


def same_pixels(path, picture):
    with Image.open(path) as image:
        return image.convert("RGB").tobytes() == picture.tobytes()


def test_the_window_answers_during_an_8k_save_and_a_close_waits_for_the_file(h):
    folder = tempfile.mkdtemp(prefix="big-", dir=h.work)
    app = detecting(h, folder)
    data, picture = noise_dib(7680, 4320)
    put_dib(h, data)
    del data
    # Disabled means the save's work is under way; the window answers another program then.
    assert h.driver.ok("answerbusy", app.hwnd, 60000) == ["1"], "the answer came only after the save"
    app.close()
    assert h.driver.ok("state", app.hwnd)[2] == "0", "the save was over before the close was asked for"
    assert app.wait_exit() == 0
    names = saved(folder)
    assert len(names) == 1 and not [n for n in os.listdir(folder) if n not in names], os.listdir(folder)
    assert same_pixels(os.path.join(folder, names[0]), picture), "the file is not the picture"
    assert clipboard_text(h) == windows_path(os.path.join(folder, names[0])).encode(), "the path was not put"
    assert gbk("保存地址=") in app.ini(), "the settings were not saved on the way out"


def test_a_picture_copied_during_a_4k_save_is_saved_after_it(h):
    folder = tempfile.mkdtemp(prefix="burst-", dir=h.work)
    app = detecting(h, folder)
    data, picture = noise_dib(3840, 2160)
    put_dib(h, data)
    assert h.driver.ok("answerbusy", app.hwnd, 60000)[0] in ("0", "1")
    small = [[(x * 9 & 255, y * 5 & 255, 77) for x in range(40)] for y in range(30)]
    put_bitmap(h, small)
    wait_for(lambda: app.caption() == gbk("映匣 V 1.0 第 [ 2 ] 个."), "the picture copied during the save was not saved")
    names = files_by_age(folder)
    assert len(names) == 2, names
    assert same_pixels(os.path.join(folder, names[0]), picture)
    assert pictures.largest_difference(pictures.rgb_pixels(os.path.join(folder, names[1])), small) == 0
    wait_for(lambda: clipboard_text(h) == windows_path(os.path.join(folder, names[1])).encode(),
             "the last picture's path never reached the clipboard")


def end_session(h, app):
    """Windows' two messages at the end of a session; the process is ended after the second, as
    Windows ends it. What the program must have done by then is done when this returns."""
    answer, query_ms, end_ms = h.driver.ok("endsession", app.hwnd, 120000)
    assert answer == "1", "the program refused the session's end"
    return int(query_ms), int(end_ms)


def click_control(app, name):
    left, top, _, _, _, _ = app.rect(name)
    subprocess.run(["xdotool", "mousemove", str(left + 6), str(top + 6), "click", "1"], check=True)


def test_the_sessions_end_keeps_the_choices_made_without_a_save(h):
    folder = tempfile.mkdtemp(prefix="end-", dir=h.work)
    app = detecting(h, folder)
    click_control(app, "ClearPreviewCheck")
    wait_for(lambda: not app.checked("ClearPreviewCheck"), "the click did not reach the check box")
    end_session(h, app)
    assert gbk("清空预览=0") in app.ini(), "the choice was lost with the session"
    assert log_line(app, r"the session ends")
    app.kill()


def test_the_sessions_end_during_a_4k_save_finishes_its_file_first(h):
    folder = tempfile.mkdtemp(prefix="end-", dir=h.work)
    # What a save killed half-way left, and a file another program holds open right now.
    stale, held = os.path.join(folder, "yx1A2B.tmp"), os.path.join(folder, "yx3C4D.tmp")
    for path in (stale, held):
        with open(path, "wb") as f:
            f.write(b"\0" * 4096)
    h.driver.ok("holdfile", hexs(windows_path(held).encode()))
    try:
        app = detecting(h, folder)
        assert log_line(app, r"removed 1 temporary file of an interrupted save from .*"), "the start left the stale file"
        assert not os.path.exists(stale) and os.path.exists(held)
        click_control(app, "ClearPreviewCheck")
        wait_for(lambda: not app.checked("ClearPreviewCheck"), "the click did not reach the check box")

        data, picture = noise_dib(3840, 2160)
        put_dib(h, data)
        del data
        # The session ends once the save's file is being written, as a user's logoff would find it.
        wait_for(lambda: [n for n in os.listdir(folder) if n.lower().startswith("yx") and n != "yx3C4D.tmp"],
                 "the save never started its file", step=0.01)
        query_ms, end_ms = end_session(h, app)
        names = saved(folder)
        assert len(names) == 1, f"no finished file once the session's end returned: {os.listdir(folder)}"
        assert same_pixels(os.path.join(folder, names[0]), picture), "the file is not the picture"
        assert sorted(os.listdir(folder)) == sorted(names + ["yx3C4D.tmp"]), os.listdir(folder)
        assert gbk("清空预览=0") in app.ini(), "the choice was lost with the session"
        assert log_line(app, r"the session ends: the save under way is finished first")
        assert log_line(app, r"#\d+ saved .*")
        print(f"     the query answered in {query_ms} ms, the end returned in {end_ms} ms")
        app.kill()
    finally:
        h.driver.ok("releasefiles")

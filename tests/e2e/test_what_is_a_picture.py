"""What the real yingxia.exe takes for a picture, and when it reads it: a spreadsheet's cells are
left alone unrendered, a capture tool's double write is read once after it is done and never
kept from the clipboard meanwhile, and a copy from an excluded program is not saved. The copiers
are stand-ins in the driver process, which stays alive, answering messages, while the program
reads (under Wine a program's clipboard content goes soon after it exits)."""
import os
import re
import subprocess

import pictures
from test_save_cycle import SECTION, clipboard_text, detecting, log_line, new_files, put_dib, wait_saved
from yx import gbk, unhex, wait_until, windows_path


def dib_file(h, pixels, name="copied.dib"):
    path = os.path.join(h.work, name)
    with open(path, "wb") as f:
        f.write(pictures.packed_dib(pixels))
    return windows_path(path).encode().hex()


def unicode_text(h):
    answer = h.driver("getunicode")
    return unhex(answer.split()[1]).decode("utf-16-le").rstrip("\0") if answer.startswith("ok") else None


def test_a_spreadsheets_cells_are_left_alone_and_their_picture_never_rendered(h):
    folder = os.path.join(h.work, "cells")
    os.makedirs(folder)
    app = detecting(h, windows_path(folder).encode())
    h.driver.ok("putcells", dib_file(h, pictures.pattern(40, 20)))
    # The log's line proves the copy was handled; then nothing was rendered, saved or replaced.
    assert log_line(app, r"#\d+ left alone: a document copy \(.*Csv.*\) \[yxdriver\.exe\]"), "no decision was logged"
    assert h.driver.ok("renders") == ["0"], "the spreadsheet was asked to draw its cells"
    assert new_files(folder, []) == []
    assert unicode_text(h) == "1\t2\r\n3\t4\r\n", "the cells are gone from the clipboard"
    # Detection goes on: the next picture is saved.
    put_dib(h, pictures.packed_dib(pictures.pattern(8, 8)))
    wait_saved(h, folder, [])


def test_a_capture_tools_two_writes_60_ms_apart_are_one_file_and_the_clipboard_stays_free(h):
    folder = os.path.join(h.work, "double")
    os.makedirs(folder)
    app = detecting(h, windows_path(folder).encode())
    # The tool probes the clipboard every millisecond until 100 ms after its second write.
    assert h.driver.ok("doublewrite", dib_file(h, pictures.pattern(30, 30)), 60) == ["0"], "the clipboard was held"
    name = wait_saved(h, folder, [])[0]
    assert wait_until(lambda: clipboard_text(h) == windows_path(os.path.join(folder, name)).encode())
    assert log_line(app, r"#\d+ saved .* in \d+ ms \[yxdriver\.exe\]")
    assert new_files(folder, []) == [name], "one file for the two writes"


def test_a_capture_tools_two_writes_300_ms_apart_are_one_file(h):
    folder = os.path.join(h.work, "double300")
    os.makedirs(folder)
    app = detecting(h, windows_path(folder).encode())
    h.driver.ok("doublewrite", dib_file(h, pictures.pattern(30, 30)), 300)
    name = wait_saved(h, folder, [])[0]
    # The second write is read on its own and found to be the same picture: its path put again.
    assert log_line(app, r"#\d+ the same picture as .*" + re.escape(name) + r": its path put again \[yxdriver\.exe\]")
    assert new_files(folder, []) == [name]
    assert clipboard_text(h) == windows_path(os.path.join(folder, name)).encode()


def test_a_picture_from_an_excluded_program_is_not_saved_and_the_next_is(h):
    folder = os.path.join(h.work, "excluded")
    os.makedirs(folder)
    app = detecting(h, windows_path(folder).encode(), extra=gbk("\r\n[扩展设置]\r\n排除程序=notepad.exe; YXDRIVER.EXE"))
    put_dib(h, pictures.packed_dib(pictures.pattern(8, 8)))
    assert log_line(app, r"#\d+ left alone: copied by an excluded program \[yxdriver\.exe\]")
    assert new_files(folder, []) == []
    assert h.driver.ok("formats")  # the picture is still there
    # Another program's picture: xclip in X, whose copy Wine hands over as its own.
    bmp = os.path.join(h.work, "x.bmp")
    pictures.write_bmp(bmp, pictures.pattern(9, 9))
    xclip = subprocess.Popen(["xclip", "-selection", "clipboard", "-t", "image/bmp", "-i", bmp, "-loops", "3"],
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        wait_saved(h, folder, [])
    finally:
        xclip.kill()
        xclip.wait()

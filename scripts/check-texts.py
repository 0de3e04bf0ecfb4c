#!/usr/bin/env python3
"""Fails when a text the user reads bypasses the language table (text/UiText.cpp), or the table
lacks a language.

check-texts.py [repository root]   prints what is wrong as file:line: text, one line per check,
then "texts: N passed, N failed"; exits 1 on any failure.

  table      every TextId has its row, in order, with a Chinese and an English text that hold the
             same places {0}, {1}, ... and access keys (&) alike
  sources    no literal of the program's sources (comments aside) holds Chinese, or is handed
             straight to a call that shows text, but those below that are no text of a language:
             System.ini's words, the Run value's name, names of fonts. The program's log, for
             whoever looks into a failure, is English and no text of the user's language
  resources  the dialog's texts are empty in the resource script (the table's are set when it
             opens); the version resource's texts are the table's, in the block's language
  installer  the installer's texts are the table's, through the language strings that
             scripts/package.sh generates from it; only names and file names are its own
"""
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import ui_texts  # noqa: E402

PRODUCT = ("text", "files", "geometry", "picture", "config", "overlay", "save", "app", "platform", "exe")
# Chinese characters and punctuation, full-width forms, the middle dot and the ellipsis.
WIDE = re.compile("[\u00b7\u2026\u2e80-\u9fff\uf900-\ufaff\ufe30-\ufe4f\uff00-\uffef]")
PHRASE = re.compile(r"[A-Za-z]{2,} [A-Za-z]{2,}")
LITERAL = re.compile(r'(?:u8|u|U|L)?"((?:[^"\\\n]|\\.)*)"')
# Calls that put their text argument before the user.
SHOWN_BY = re.compile(r"\b(SetText|SetCaption|ShowNotice|ShowSaveNotice|ShowError|AskYesNo|ShowOwnerless|Balloon|"
                      r"Refuse|SetWindowTextW|SetDlgItemTextW|MessageBoxW|DrawTextW|TextOutW|AppendMenuW|InsertMenuW)\s*\(")

# Literals that are not texts of a language, each where it belongs, and why.
NOT_TEXTS = {
    "app/SettingsTable.h": ({"系统配置", "扩展设置", "保存位置", "保存地址", "保存提示", "清空预览", "检测周期(秒)", "截图热键",
                             "最小化到托盘", "启动时开始检测", "提示方式", "对话框", "气泡", "剪贴板内容", "路径", "路径和图片",
                             "语言", "自动", "保存文档图片", "排除程序"},
                            "System.ini's sections, keys and values: a file format"),
    "save/SaveOptions.h": ({"映匣"}, "the program named as the source of its own captures, as a file name would be"),
    "app/ExtendedSettings.cpp": ({"自动", "中文"}, "System.ini's values of 语言: a file format"),
    "app/StartupIdentity.h": ({"映匣"}, "the Run value's name, which the installer removes by it"),
    "platform/CaptureOverlayWindow.cpp": ({"宋体"}, "a font's name"),
    "exe/yingxia.rc": ({"MS Shell Dlg"}, "a font's name"),
}


def visible(text):
    """A text of a language in the resource script or the installer: Chinese, or English words."""
    return WIDE.search(text) or PHRASE.search(text)


def places(text):
    return sorted(re.findall(r"\{\d\}", text))


def without_comments(source, line_comment="//"):
    """The source with its comments blanked, line numbers kept; literals are left alone."""
    out, i, n = [], 0, len(source)
    while i < n:
        if source[i] == '"':
            end = i + 1
            while end < n and source[end] != '"' and source[end] != "\n":
                end += 2 if source[end] == "\\" else 1
            out.append(source[i:end + 1])
            i = end + 1
        elif source.startswith(line_comment, i):
            end = source.find("\n", i)
            end = n if end < 0 else end
            i = end
        elif line_comment == "//" and source.startswith("/*", i):
            end = source.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append("\n" * source.count("\n", i, end))
            i = end
        else:
            out.append(source[i])
            i += 1
    return "".join(out)


def literals(source):
    """(line number, literal's text, whole line) of each string literal."""
    for number, line in enumerate(source.split("\n"), 1):
        for match in LITERAL.finditer(line):
            yield number, match.group(1), line


def check_table(root):
    errors = []
    header = open(os.path.join(root, "text", "UiText.h"), encoding="utf-8").read()
    enum = re.search(r"enum class TextId \{(.*?)\};", header, re.S).group(1)
    names = [n for n in re.findall(r"^\s*(\w+),", without_comments(enum), re.M) if n != "Count"]
    rows = ui_texts.rows(root)
    if [name for name, _, _ in rows] != names:
        errors.append(f"{ui_texts.TABLE}: rows {[name for name, _, _ in rows]} are not the TextIds {names}")
    for name, chinese, english in rows:
        if not chinese or not english:
            errors.append(f"{ui_texts.TABLE}: {name} lacks its {'Chinese' if not chinese else 'English'} text")
        if places(chinese) != places(english):
            errors.append(f"{ui_texts.TABLE}: {name} has places {places(chinese)} in Chinese, {places(english)} in English")
        if chinese.count("&") != english.count("&"):
            errors.append(f"{ui_texts.TABLE}: {name} has an access key in one language only")
    return errors


def check_sources(root):
    files = subprocess.run(["git", "-C", root, "ls-files", *[f"{folder}/*" for folder in PRODUCT]],
                           capture_output=True, text=True, check=True).stdout.split()
    errors = []
    for path in files:
        if not path.endswith((".h", ".cpp", ".in")) or path == ui_texts.TABLE:
            continue
        allowed, _ = NOT_TEXTS.get(path, (set(), ""))
        source = without_comments(open(os.path.join(root, path), encoding="utf-8").read())
        for number, text, line in literals(source):
            if text in allowed:
                continue
            if WIDE.search(text):
                errors.append(f"{path}:{number}: a text outside the language table: {line.strip()}")
        for number, line in enumerate(source.split("\n"), 1):
            call = SHOWN_BY.search(line)
            if not call:
                continue
            for match in LITERAL.finditer(line[call.end():]):
                if re.search("[A-Za-z\u2e80-\u9fff]", match.group(1)) and match.group(1) not in allowed:
                    errors.append(f"{path}:{number}: a literal shown as it stands: {line.strip()}")
    return errors


def check_resources(root):
    path = "exe/yingxia.rc"
    table = ui_texts.rows(root)
    columns = {"080404B0": {c for _, c, _ in table}, "040904B0": {e for _, _, e in table}}
    allowed, _ = NOT_TEXTS[path]
    errors = []
    source = without_comments(open(os.path.join(root, path), encoding="utf-8").read())
    in_dialog = False
    block = None
    for number, line in enumerate(source.split("\n"), 1):
        words = line.split()
        if re.search(r"\bDIALOG(EX)?\b", line):
            in_dialog = True
        if in_dialog and words and words[0] == "END":
            in_dialog = False
        if block_name := re.search(r'BLOCK\s+"([0-9A-Fa-f]{8})"', line):
            block = block_name.group(1).upper()
        for match in LITERAL.finditer(line):
            text = match.group(1)
            if text in allowed or text.endswith((".bmp", ".cur", ".ico", ".manifest")):
                continue
            first = match.start() == min(m.start() for m in LITERAL.finditer(line))
            control_text = in_dialog and first and words and words[0] in {
                "CAPTION", "LTEXT", "RTEXT", "CTEXT", "AUTOCHECKBOX", "CHECKBOX", "PUSHBUTTON", "DEFPUSHBUTTON",
                "GROUPBOX", "AUTORADIOBUTTON", "RADIOBUTTON", "CONTROL"}
            if control_text and text:
                errors.append(f"{path}:{number}: the dialog's text is the table's, set when it opens: {line.strip()}")
            elif not control_text and "VALUE" in words and visible(text) and text not in columns.get(block, set()):
                errors.append(f"{path}:{number}: not the table's text in block {block}: {line.strip()}")
            elif not control_text and "VALUE" not in words and visible(text):
                errors.append(f"{path}:{number}: a text outside the language table: {line.strip()}")
    return errors


def check_installer(root):
    path = "packaging/yingxia.nsi"
    errors = []
    source = without_comments(open(os.path.join(root, path), encoding="utf-8").read(), ";")
    names = {name for name, _, _ in ui_texts.rows(root)}
    for name in re.findall(r"\$\(YX_(\w+)\)|\$\{YX_(?:ZH|EN)_(\w+)\}", source):
        name = name[0] or name[1]
        if name not in names:
            errors.append(f"{path}: YX_{name} is no row of the language table")
    for number, line in enumerate(source.split("\n"), 1):
        # Names the installer keeps in every language: the folder and Run value 映匣, the guide's file name.
        if re.match(r'\s*!define NAME "映匣"\s*$', line):
            continue
        for match in LITERAL.finditer(line):
            text = re.sub(r"\$\([^)]*\)|\$\{[^}]*\}", "", match.group(1)).replace("使用说明.txt", "")
            if visible(text):
                errors.append(f"{path}:{number}: a text outside the language table: {line.strip()}")
    return errors


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    passed = failed = 0
    for check in (check_table, check_sources, check_resources, check_installer):
        errors = check(root)
        for error in errors:
            print(error)
        print(f"{'FAIL' if errors else 'ok  '} {check.__name__}")
        passed, failed = passed + (not errors), failed + bool(errors)
    print(f"texts: {passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

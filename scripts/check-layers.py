#!/usr/bin/env python3
"""Fails when a source file includes a folder its own folder may not (scripts/layers.txt).

check-layers.py [repository root]   prints each wrong include as file:line: text, then
"layers: 1 passed, 0 failed" or "layers: 0 passed, 1 failed"; exits 1 on any wrong include.
"""
import os
import re
import subprocess
import sys

WIN32_HEADERS = re.compile(r"<(windows|windowsx|winuser|wingdi|winbase|winternl|shellapi|shlobj|shlwapi|"
                           r"shobjidl|commctrl|commdlg|gdiplus|objbase|objidl|ole2|oleauto|unknwn|psapi|"
                           r"dwmapi|winreg|wtypes|propidl|versionhelpers)\.h>", re.IGNORECASE)
QUOTED = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SYSTEM = re.compile(r"^\s*#\s*include\s+(<[^>]+>)")


def read_table(path):
    rules = {}
    for number, line in enumerate(open(path, encoding="utf-8"), 1):
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        folder, sep, allowed = line.partition(":")
        if not sep:
            sys.exit(f"{path}:{number}: expected 'folder: allowed folders'")
        rules[folder.strip()] = set(allowed.split())
    return rules


def rule_for(path, rules):
    best = None
    for folder in rules:
        if (path == folder or path.startswith(folder + "/")) and (best is None or len(folder) > len(best)):
            best = folder
    return best


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    rules = read_table(os.path.join(root, "scripts", "layers.txt"))
    files = subprocess.run(["git", "-C", root, "ls-files", "*.h", "*.cpp", "*.rc", "*.in"],
                           capture_output=True, text=True, check=True).stdout.split()
    wrong = []
    checked = 0
    for path in files:
        if "/" not in path:
            continue
        folder = rule_for(path, rules)
        if folder is None:
            wrong.append(f"{path}: its folder is not in scripts/layers.txt")
            continue
        allowed = rules[folder] | {folder.split("/")[0]}
        checked += 1
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                quoted = QUOTED.match(line)
                if quoted and "/" in quoted.group(1):
                    top = quoted.group(1).split("/")[0]
                    if top not in allowed:
                        wrong.append(f"{path}:{number}: {folder}/ may not include {top}/: {line.strip()}")
                system = SYSTEM.match(line)
                if system and WIN32_HEADERS.fullmatch(system.group(1)) and "windows" not in allowed:
                    wrong.append(f"{path}:{number}: {folder}/ may not use Win32: {line.strip()}")
    for line in wrong:
        print(line)
    # One check for the whole tree: the test command counts it as one case.
    print(f"layers: {0 if wrong else 1} passed, {1 if wrong else 0} failed "
          f"({checked} files, {len(wrong)} wrong includes)")
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())

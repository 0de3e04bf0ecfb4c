#!/usr/bin/env bash
# Builds the Windows release and writes exactly two files to dist/ (VERSION is the project
# version in CMakeLists.txt):
#   yingxia-VERSION-win64.zip   portable: yingxia.exe, 使用说明.txt, ReadMe.txt and LICENSE.txt
#   yingxia-VERSION-setup.exe   the NSIS installer: per user, into %LOCALAPPDATA%\Programs\映匣
# Only yingxia.exe is built (in build-win/, the tree the tests run); the staging folder is
# build-win/package/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" win yingxia >/dev/null

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$root/build-win/CMakeCache.txt")
[[ "$version" =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || { echo "package: no x.y.z project version in build-win/CMakeCache.txt"; exit 1; }

stage="$root/build-win/package"
rm -rf "$stage" "$root/dist"
mkdir -p "$stage" "$root/dist"
x86_64-w64-mingw32-strip -o "$stage/yingxia.exe" "$root/build-win/yingxia.exe"
# Texts for Notepad on any Windows: UTF-8 with a byte-order mark, CRLF line ends.
windows_text() { printf '\xef\xbb\xbf'; sed -e "s/@VERSION@/$version/g" -e 's/$/\r/' "$1"; }
windows_text "$root/packaging/使用说明.txt" >"$stage/使用说明.txt"
windows_text "$root/packaging/ReadMe.txt" >"$stage/ReadMe.txt"
windows_text "$root/LICENSE" >"$stage/LICENSE.txt"
cp "$root/assets/yingxia.ico" "$stage/"
# The installer's texts, in both languages, from the program's language table.
/usr/bin/python3 "$root/packaging/installer_texts.py" "$stage/texts.nsh"

# Python's zipfile marks the Chinese name as UTF-8, which Explorer's own unpacking honours.
zip="$root/dist/yingxia-$version-win64.zip"
/usr/bin/python3 - "$zip" "$stage" <<'PY'
import os, sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
    for name in ("yingxia.exe", "使用说明.txt", "ReadMe.txt", "LICENSE.txt"):
        z.write(os.path.join(sys.argv[2], name), name)
PY

setup="$root/dist/yingxia-$version-setup.exe"
makensis -INPUTCHARSET UTF8 -V2 -DVERSION="$version" -DSTAGE="$stage" -DOUTFILE="$setup" \
    "$root/packaging/yingxia.nsi" >"$stage/makensis.log" || { cat "$stage/makensis.log"; exit 1; }
echo "package: $(basename "$zip") and $(basename "$setup") in $root/dist"

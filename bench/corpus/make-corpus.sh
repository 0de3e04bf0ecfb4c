#!/usr/bin/env bash
# Remakes the corpus of real screenshots (README.md beside this script says what each file is).
# Each picture is a real program of Debian's drawn on a private Xvfb (Chromium headless draws
# its pages itself) and taken with ImageMagick's import, then stored smaller but lossless by
# optipng. The programs are needed only here, never by the build or the benchmarks:
#   apt-get install xvfb xterm chromium gnumeric pcmanfm feh mousepad mate-backgrounds nodejs \
#                   wine imagemagick xdotool optipng fonts-dejavu-core adwaita-icon-theme
#   make-corpus.sh [NAME...]   (default: every file)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# A fixed folder: the file manager shows its path.
work=/tmp/yx-corpus
rm -rf "$work"; mkdir -p "$work"
photos=/usr/share/backgrounds/mate/nature
docs=/usr/share/doc/nodejs/api
xvfb=""
cleanup() {
  stop_programs
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  rm -rf "$work" 2>/dev/null || true
}
trap cleanup EXIT

# Every program a shot starts, so that the next shot starts on an empty screen.
programs=()
stop_programs() {
  local p
  for p in "${programs[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${programs[@]}"; do wait "$p" 2>/dev/null || true; done
  programs=()
  if [ -n "${WINEPREFIX:-}" ]; then wineserver -k 2>/dev/null || true; fi
}
run() { "$@" >/dev/null 2>&1 & programs+=($!); }

# A private screen of WIDTHxHEIGHT, its root a solid grey until a wallpaper is set.
screen() {
  stop_programs
  [ -z "$xvfb" ] || { kill "$xvfb"; wait "$xvfb" 2>/dev/null || true; }
  local fifo="$work/displayfd"
  mkfifo "$fifo"
  Xvfb -displayfd 4 -screen 0 "${1}x${2}x24" -nolisten tcp -noreset -br 4>"$fifo" >/dev/null 2>&1 &
  xvfb=$!
  local number
  read -r number <"$fifo"
  rm -f "$fifo"
  export DISPLAY=":$number"
}

# Waits for a visible window whose name matches, moves it and gives it a size; its id on stdout.
window() {  # window NAME X Y WIDTH HEIGHT
  local id
  id=$(timeout 60 xdotool search --sync --onlyvisible --name "$1" | head -1)
  xdotool windowmove --sync "$id" "$2" "$3" windowsize --sync "$id" "$4" "$5" 2>/dev/null ||
    xdotool windowmove "$id" "$2" "$3" windowsize "$id" "$4" "$5"
  echo "$id"
}

# The screen as it is once the programs have drawn (thumbnails and fonts take a moment).
shot() {  # shot NAME [SECONDS]
  sleep "${2:-4}"
  import -window root -depth 8 "png24:$work/$1.png"
  keep "$1"
}
keep() {
  rm -f "$here/$1.png"
  optipng -quiet -o5 -out "$here/$1.png" "$work/$1.png"
  echo "$1.png $(identify -format '%wx%h' "$here/$1.png") $(stat -c %s "$here/$1.png") bytes"
}

# The programs' own settings live in a home of the script's.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache"
export GSETTINGS_BACKEND=keyfile NO_AT_BRIDGE=1 LANG=C.UTF-8
mkdir -p "$XDG_CONFIG_HOME/libfm" "$work/photos"
mkdir -p "$XDG_CONFIG_HOME/pcmanfm/default"
printf '[ui]\nthumbnail_size=256\n[config]\nthumbnail_local=1\nthumbnail_max=4096\n' >"$XDG_CONFIG_HOME/libfm/libfm.conf"
printf '[ui]\nview_mode=thumbnail\nshow_hidden=0\n' >"$XDG_CONFIG_HOME/pcmanfm/default/pcmanfm.conf"
cp "$photos"/*.jpg "$work/photos/"
for f in "$photos"/*.jpg; do cp "$f" "$work/photos/copy of $(basename "$f")"; done

terminal() {  # terminal NAME WIDTH HEIGHT FONT-SIZE COLUMNS ROWS X Y [WALLPAPER]
  screen "$2" "$3"
  [ -z "${9:-}" ] || feh --no-fehbg --bg-fill "$photos/$9"
  run xterm -title terminal -fa 'DejaVu Sans Mono' -fs "$4" -geometry "${5}x${6}+${7}+${8}" -e man bash
  timeout 60 xdotool search --sync --onlyvisible --name terminal >/dev/null
  shot "$1"
}

browser() {  # browser NAME SCALE PAGE
  chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --window-size=1920,1080 \
    --force-device-scale-factor="$2" --screenshot="$work/$1.png" "file://$docs/$3" >/dev/null 2>&1
  keep "$1"
}

office() {  # office NAME WIDTH HEIGHT GDK-SCALE
  screen "$2" "$3"
  # A year of daily readings: dates, figures and a formula column, as a spreadsheet holds them.
  awk 'BEGIN { srand(36); print "Date,Station,Temperature,Humidity,Pressure,Wind,Rain,Note";
               for (d = 0; d < 365; d++) printf "2024-%02d-%02d,S%d,%.1f,%d,%.1f,%.1f,%.2f,%s\n",
                 int(d / 31) % 12 + 1, d % 28 + 1, d % 7 + 1, 12 + 10 * sin(d / 58.0) + rand() * 4,
                 40 + int(rand() * 50), 1000 + rand() * 30, rand() * 12, (rand() < 0.3 ? rand() * 9 : 0),
                 (rand() < 0.1 ? "check sensor" : "") }' >"$work/readings.csv"
  GDK_SCALE="$4" run gnumeric --no-splash "$work/readings.csv"
  window 'readings' 0 0 "$2" "$3" >/dev/null
  shot "$1"
}

filemanager() {  # filemanager NAME WIDTH HEIGHT
  screen "$2" "$3"
  run pcmanfm "$work/photos"
  window photos 0 0 "$2" "$3" >/dev/null
  shot "$1" 8
}

viewer() {  # viewer NAME WIDTH HEIGHT PHOTO
  screen "$2" "$3"
  run feh --title viewer --geometry "$((${2} * 5 / 6))x$((${3} * 5 / 6))+$((${2} / 12))+$((${3} / 24))" --zoom max --scale-down --image-bg black "$photos/$4"
  timeout 60 xdotool search --sync --onlyvisible --name viewer >/dev/null
  shot "$1"
}

wallpaper() {  # wallpaper NAME WIDTH HEIGHT PHOTO
  screen "$2" "$3"
  feh --no-fehbg --bg-fill "$photos/$4"
  shot "$1" 1
}

editor() {  # editor NAME WIDTH HEIGHT GDK-SCALE FILE
  screen "$2" "$3"
  gsettings set org.xfce.mousepad.preferences.view color-scheme oblivion
  gsettings set org.xfce.mousepad.preferences.view show-line-numbers true
  gsettings set org.xfce.mousepad.preferences.view font-name 'DejaVu Sans Mono 11'
  GTK_THEME=Adwaita:dark GDK_SCALE="$4" run mousepad "$5"
  window "$(basename "$5")" 0 0 "$2" "$3" >/dev/null
  shot "$1"
}

wine_dialogs() {  # wine_dialogs NAME WIDTH HEIGHT
  screen "$2" "$3"
  export WINEPREFIX="$work/wine" WINEDEBUG=-all
  [ -d "$WINEPREFIX" ] || wineboot -i >/dev/null 2>&1
  feh --no-fehbg --bg-fill "$photos/Storm.jpg"
  run wine winecfg
  window 'Wine configuration' 80 60 560 620 >/dev/null
  run wine notepad 'Z:\usr\share\common-licenses\GPL-2'
  window 'GPL-2' 700 80 900 640 >/dev/null
  run wine regedit
  window 'Registry Editor' 400 560 1100 480 >/dev/null
  shot "$1" 6
  unset WINEPREFIX
}

make() {
  case "$1" in
    terminal-man-1080) terminal "$1" 1920 1080 11 211 62 0 0 ;;
    terminal-wallpaper-1080) terminal "$1" 1920 1080 12 110 40 260 120 Dune.jpg ;;
    terminal-man-4k) terminal "$1" 3840 2160 22 211 62 0 0 ;;
    browser-fs-1x-1080) browser "$1" 1 fs.html ;;
    browser-fs-2x-4k) browser "$1" 2 fs.html ;;
    office-calc-1080) office "$1" 1920 1080 1 ;;
    office-calc-4k) office "$1" 3840 2160 2 ;;
    filemanager-thumbs-1080) filemanager "$1" 1920 1080 ;;
    viewer-photo-1080) viewer "$1" 1920 1080 LadyBird.jpg ;;
    wallpaper-photo-1080) wallpaper "$1" 1920 1080 TwoWings.jpg ;;
    editor-dark-1080) editor "$1" 1920 1080 1 "$here/../native/encoders.cpp" ;;
    editor-dark-4k) editor "$1" 3840 2160 2 "$here/../../picture/ScreenDeflate.cpp" ;;
    wine-dialogs-1080) wine_dialogs "$1" 1920 1080 ;;
    *) echo "no such file: $1" >&2; return 1 ;;
  esac
}

all=(terminal-man-1080 terminal-wallpaper-1080 terminal-man-4k browser-fs-1x-1080 browser-fs-2x-4k
     office-calc-1080 office-calc-4k filemanager-thumbs-1080 viewer-photo-1080 wallpaper-photo-1080
     editor-dark-1080 editor-dark-4k wine-dialogs-1080)
for name in "${@:-${all[@]}}"; do make "$name"; done

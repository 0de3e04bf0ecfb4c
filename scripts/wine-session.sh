# Sourced by run.sh and test.sh: a private Wine prefix in a Chinese locale, and an X display.
# yx_wine_prefix DIR   creates (once) or reuses the prefix and exports the Wine environment
# yx_display           uses $DISPLAY, or starts a private Xvfb and exports its DISPLAY; fails
#                      (status 1, a message on stderr) when that Xvfb gives no display number
# yx_wine_stop         stops the prefix's wineserver and the Xvfb started here

yx_wine_prefix() {
  export WINEPREFIX="$1" WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=' WINEARCH=win64
  # The ANSI code page comes from the Unix locale: zh_CN gives 936, as on a Chinese Windows.
  export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8
  if [ ! -f "$WINEPREFIX/.yx-ready" ]; then
    rm -rf "$WINEPREFIX"; mkdir -p "$WINEPREFIX"
    env -u DISPLAY wineboot -i >/dev/null 2>&1
    local fonts='HKCU\Software\Wine\Fonts\Replacements'
    env -u DISPLAY wine reg add "$fonts" /v SimSun /t REG_SZ /d 'WenQuanYi Micro Hei' /f >/dev/null 2>&1
    env -u DISPLAY wine reg add "$fonts" /v '宋体' /t REG_SZ /d 'WenQuanYi Micro Hei' /f >/dev/null 2>&1
    env -u DISPLAY wine reg add "$fonts" /v 'NSimSun' /t REG_SZ /d 'WenQuanYi Micro Hei' /f >/dev/null 2>&1
    # Without a window manager Wine waits ~2 s on every hide of a managed window.
    env -u DISPLAY wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
    env -u DISPLAY wineserver -w
    touch "$WINEPREFIX/.yx-ready"
  fi
}

YX_XVFB_PID=""
yx_display() {
  local force_private="${1:-}"
  if [ -n "${DISPLAY:-}" ] && [ -z "$force_private" ] && xdpyinfo >/dev/null 2>&1; then
    return 0
  fi
  # Xvfb writes its display number into a FIFO that is opened for reading first and removed only
  # after the number came: removed earlier, a slow start would create a plain file of that name
  # and write the number there. An Xvfb that exits at once lost a race for a number with another
  # X server on this machine: start another. One that hangs must not hang the caller, and a busy
  # machine only makes it slower: wait for its number 120 s.
  local attempt fifo fd number="" waited log; log=$(mktemp)
  for attempt in 1 2 3 4 5; do
    fifo=$(mktemp -u); mkfifo "$fifo"
    exec {fd}<>"$fifo"
    Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$fifo" >/dev/null 2>"$log" &
    YX_XVFB_PID=$!
    for ((waited = 0; waited < 120; waited++)); do
      read -r -t 1 -u "$fd" number && break
      kill -0 "$YX_XVFB_PID" 2>/dev/null || break
    done
    exec {fd}<&-; rm -f "$fifo"
    [ -n "$number" ] && break
    kill "$YX_XVFB_PID" 2>/dev/null; wait "$YX_XVFB_PID" 2>/dev/null; YX_XVFB_PID=""
    echo "wine-session: Xvfb gave no display number (attempt $attempt): $(tail -2 "$log" | tr '\n' ' ')" >&2
    [ "$waited" -ge 120 ] && break
    sleep 1
  done
  rm -f "$log"
  [ -n "$number" ] || return 1
  export DISPLAY=":$number"
}

yx_wine_stop() {
  [ -n "${WINEPREFIX:-}" ] && wineserver -k >/dev/null 2>&1 || true
  [ -n "${WINEPREFIX:-}" ] && wineserver -w >/dev/null 2>&1 || true
  if [ -n "$YX_XVFB_PID" ]; then kill "$YX_XVFB_PID" 2>/dev/null || true; wait "$YX_XVFB_PID" 2>/dev/null || true; fi
  YX_XVFB_PID=""
}

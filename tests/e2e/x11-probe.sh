# Reads windows and pixels of the X display in $DISPLAY from outside, with the
# standard X11 tools. Sourced by the end-to-end test.

# The viewable windows of a process (by _NET_WM_PID), one id a line; a name
# pattern narrows them to the windows whose WM_NAME matches.
windows_of() {
  local pid=$1 name=${2:-}
  if [ -n "$name" ]; then
    xdotool search --all --onlyvisible --pid "$pid" --name "$name" 2>/dev/null
  else
    xdotool search --all --onlyvisible --pid "$pid" 2>/dev/null
  fi
}

# The first of windows_of that the window manager manages (it has WM_STATE).
managed_window_of() {
  local window
  for window in $(windows_of "$@"); do
    if xprop -id "$window" WM_STATE 2>/dev/null | grep -q 'window state'; then
      echo "$window"
      return 0
    fi
  done
  return 1
}

# "x y width height" of a window on the screen. (xwininfo without an id
# would wait for a click, hence the guards.)
window_geometry() {
  [ -n "$1" ] || return 1
  xwininfo -id "$1" | awk '
    /Absolute upper-left X:/ { x = $NF }
    /Absolute upper-left Y:/ { y = $NF }
    /^ *Width:/ { w = $NF }
    /^ *Height:/ { h = $NF }
    END { print x, y, w, h }'
}

window_is_viewable() { [ -n "$1" ] && xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
window_is_override_redirect() { [ -n "$1" ] && xwininfo -id "$1" | grep -q 'Override Redirect State: yes'; }

# The value of one property as xprop prints it after "=" (or ":"), empty when
# unset; the window "root" is the root window.
window_property() {
  local which=(-id "$1")
  [ "$1" == root ] && which=(-root)
  xprop "${which[@]}" "$2" 2>/dev/null | sed -n 's/^[^=:]*[=:] *//p'
}

# The window's parent (0x... id), or nothing for the root window.
window_parent() {
  [ -n "$1" ] || return 1
  xwininfo -children -id "$1" | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p' | grep -v '^0x0$'
}

# Succeeds when the window lies, at any depth, inside one of the given windows.
window_is_inside() {
  local window=$1
  shift
  local ancestor candidate
  ancestor=$(window_parent "$window")
  while [ -n "$ancestor" ]; do
    for candidate in "$@"; do
      [ $((ancestor)) -eq $((candidate)) ] && return 0
    done
    ancestor=$(window_parent "$ancestor")
  done
  return 1
}

# Writes the pixels of a screen rectangle from a screenshot as lines
# "x y r,g,b", x and y relative to the rectangle.
dump_pixels() {
  local picture=$1 x=$2 y=$3 width=$4 height=$5 out=$6
  convert "$picture" -crop "${width}x${height}+${x}+${y}" +repage -depth 8 txt:- |
    sed -n 's/^\([0-9]*\),\([0-9]*\): *(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3,\4,\5/p' >"$out"
}

# The colour "r,g,b" of one pixel of a dump.
pixel_at() { awk -v x="$2" -v y="$3" '$1 == x && $2 == y { print $3; exit }' "$1"; }

# How many pixels of a colour a dump holds inside columns x0..x1 and rows y0..y1.
count_colour() {
  awk -v c="$2" -v x0="$3" -v x1="$4" -v y0="$5" -v y1="$6" \
    '$3 == c && $1 >= x0 && $1 <= x1 && $2 >= y0 && $2 <= y1 { n++ } END { print n + 0 }' "$1"
}

# How many dark pixels (every channel below 80: text, not the centre line's
# grey nor a bar's colour) a dump holds inside columns x0..x1 and rows y0..y1.
count_dark() {
  awk -v x0="$2" -v x1="$3" -v y0="$4" -v y1="$5" '
    $1 >= x0 && $1 <= x1 && $2 >= y0 && $2 <= y1 {
      split($3, c, ","); if (c[1] < 80 && c[2] < 80 && c[3] < 80) n++
    }
    END { print n + 0 }' "$1"
}

# How many pixels of a row, within columns x0..x1, are not of the colour.
count_other_in_row() {
  awk -v c="$2" -v y="$3" -v x0="$4" -v x1="$5" \
    '$2 == y && $1 >= x0 && $1 <= x1 && $3 != c { n++ } END { print n + 0 }' "$1"
}

geometry_is() { [ "$(window_geometry "$1")" == "$2" ]; }

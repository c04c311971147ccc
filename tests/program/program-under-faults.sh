#!/usr/bin/env bash
# Starts the real program in a scratch working directory under the current
# X display and checks what it shows and how it ends.
#   program-under-faults.sh PROGRAM SCENARIO GOOD_BACKGROUND
# Scenarios: missing, not-a-bitmap, truncated, header124, no-opengl, normal.
set -u
program=$1
scenario=$2
good_background=$3

work=$(mktemp -d)
pid=""
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL ($scenario): $*"
    echo "--- program's error output:"
    cat "$work/stderr" 2>/dev/null
    exit 1
}

# The id of the first window titled exactly $1, waiting up to $2 seconds.
wait_window() {
    local name=$1 seconds=$2 id
    for _ in $(seq 1 $((seconds * 10))); do
        id=$(xdotool search --onlyvisible --name "^$name\$" 2>/dev/null | head -n 1)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        if ! kill -0 "$pid" 2>/dev/null; then
            return 1
        fi
        sleep 0.1
    done
    return 1
}

window_exists() {
    [ -n "$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)" ]
}

dismiss() {
    xdotool windowfocus --sync "$1" 2>/dev/null
    xdotool key --clearmodifiers Return
}

# File, then its first item, Exit.
exit_from_menu() {
    xdotool mousemove --window "$1" 14 9 click 1
    sleep 0.5
    xdotool mousemove --window "$1" 30 30 click 1
}

wait_exit() {
    for _ in $(seq 1 100); do
        if ! kill -0 "$pid" 2>/dev/null; then
            wait "$pid"
            status=$?
            pid=""
            return 0
        fi
        sleep 0.1
    done
    fail "the program did not end"
}

mkdir -p "$work/data"
case "$scenario" in
missing) ;;
not-a-bitmap) printf 'These are notes, not a picture.\n' >"$work/data/bg.dat" ;;
truncated) head -c 300 "$good_background" >"$work/data/bg.dat" ;;
header124)
    {
        printf 'BM\x8a\x00\x00\x00\x00\x00\x00\x00\x8a\x00\x00\x00\x7c\x00\x00\x00'
        head -c 120 /dev/zero
    } >"$work/data/bg.dat"
    ;;
no-opengl | normal) cp "$good_background" "$work/data/bg.dat" ;;
*) fail "unknown scenario" ;;
esac

environment=()
[ "$scenario" = no-opengl ] && environment=(QT_XCB_GL_INTEGRATION=none)

cd "$work" || exit 1
env "${environment[@]}" "$program" 2>"$work/stderr" &
pid=$!

expect_refusal() {
    local message=$1 box
    box=$(wait_window Error 20) || fail "no \"Error\" box appeared"
    window_exists Velloria && fail "the main window appeared"
    dismiss "$box"
    wait_exit
    [ "$status" -ne 0 ] || fail "exit status 0 after a background that cannot be loaded"
    grep -qxF "Error: $message" "$work/stderr" || fail "the box did not say \"$message\""
    [ "$(grep -c '^Error: ' "$work/stderr")" -eq 1 ] || fail "more than one box"
    window_exists Velloria && fail "the main window appeared"
    echo "ok ($scenario): \"$message\", exit status $status"
}

case "$scenario" in
missing) expect_refusal "Failed to open DIB file data/bg.dat." ;;
not-a-bitmap | header124) expect_refusal "Unknown DIB file format." ;;
truncated) expect_refusal "Image file conversion error." ;;
no-opengl)
    box=$(wait_window ERROR 20) || fail "no \"ERROR\" box appeared"
    dismiss "$box"
    main=$(wait_window Velloria 20) || fail "the main window did not open"
    grep -qxF "ERROR: Can't Create A GL Rendering Context." "$work/stderr" ||
        fail "the box did not name the failed step"
    # The view shows its panel's grey face, not a native window left black.
    eval "$(xdotool getwindowgeometry --shell "$main")"
    view_pixel=""
    for _ in $(seq 1 50); do
        view_pixel=$(import -window root -crop "1x1+$((X + 300))+$((Y + 300))" -depth 8 txt:- |
            grep -o '#[0-9A-F]\{6\}')
        [ "$view_pixel" = "#808080" ] && break
        sleep 0.1
    done
    [ "$view_pixel" = "#808080" ] || fail "the view shows $view_pixel, not the panel's grey"
    # The controls still work without a view: Glass, Draw, then the Output page.
    xdotool mousemove --window "$main" 625 400 click 1
    xdotool mousemove --window "$main" 700 100 click 1
    sleep 0.3
    kill -0 "$pid" 2>/dev/null || fail "the program ended while its controls were used"
    exit_from_menu "$main"
    wait_exit
    [ "$status" -eq 0 ] || fail "exit status $status"
    [ "$(grep -c -E '^(ERROR|SHUTDOWN ERROR|Error): ' "$work/stderr")" -eq 1 ] ||
        fail "more boxes than the one for the view"
    echo "ok ($scenario): one ERROR box, a grey view, the window opened and closed with status 0"
    ;;
normal)
    main=$(wait_window Velloria 20) || fail "the main window did not open"
    sleep 0.5
    exit_from_menu "$main"
    wait_exit
    [ "$status" -eq 0 ] || fail "exit status $status"
    grep -q -E '^(ERROR|SHUTDOWN ERROR|Error): ' "$work/stderr" && fail "a message box was shown"
    echo "ok ($scenario): closed from the menu with status 0 and no box"
    ;;
esac
exit 0

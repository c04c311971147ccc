#!/usr/bin/env bash
# Starts the real program in a scratch working directory on an X server of
# its own and checks what it shows and how it ends.
#   program-under-faults.sh PROGRAM SCENARIO GOOD_BACKGROUND [GL_FAULTS_LIBRARY]
# Scenarios: missing (the program copied to a folder of its own, so that it
# finds no installed or source-tree background either), not-a-bitmap, truncated, header64, no-opengl, normal,
# png-background, texture-out-of-memory (the driver has no memory for the
# background's texture; needs the library of tests/support/GLFaults.h to
# preload), sigterm, sigint, sighup (the program ended by that signal leaves
# nothing in its temporary directory), elsewhere (no data/bg.dat in the
# working directory: the program finds the one of its install or its build),
# quit-during-load (Exit while a 16384 x 16384 picture loads: the time from
# the window closing to the process's end is printed, and held to a generous
# bound; nothing is left in its temporary directory), look (started with a
# look file: the window shows its colour), bad-look (started with a look file
# that is not there: the window opens and the "Error" box of Open Look...
# says why).
set -u
program=$1
scenario=$2
good_background=$3
gl_faults=${4:-}

# Windows are found by their titles: on a display of its own no other
# program's window can be taken for this one's, and none covers it.
if [ -z "${PROGRAM_UNDER_FAULTS_DISPLAY:-}" ]; then
    export PROGRAM_UNDER_FAULTS_DISPLAY=1
    exec "$(dirname "$0")/../../scripts/with-display" bash "$0" "$@"
fi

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

# The program's top-level windows (no window manager here: those are the
# root window's children; the view inside the main window has its title too).
top_windows() {
    xdotool search --maxdepth 1 --onlyvisible --name "$1" 2>/dev/null
}

# The id of the first window titled exactly $1, waiting up to $2 seconds.
wait_window() {
    local name=$1 deadline=$((SECONDS + $2)) id
    while [ $SECONDS -lt $deadline ]; do
        id=$(top_windows "^$name\$" | head -n 1)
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
    [ -n "$(top_windows "^$1\$" | head -n 1)" ]
}

dismiss() {
    xdotool windowfocus --sync "$1" 2>/dev/null
    xdotool key --clearmodifiers Return
}

# File, then its last item, Exit: Up in a menu opened by the mouse goes to
# the last item. The menu is a window of its own: the keys are sent once it
# is shown. The program handles the window system's events in order, so by
# then it has also handled every click sent before.
exit_from_menu() {
    local before deadline=$((SECONDS + 20))
    before=$(top_windows '' | wc -l)
    xdotool mousemove --window "$1" 14 9 click 1
    while [ "$(top_windows '' | wc -l)" -le "$before" ]; do
        kill -0 "$pid" 2>/dev/null || fail "the program ended before its menu opened"
        [ $SECONDS -lt $deadline ] || fail "the File menu did not open"
        sleep 0.05
    done
    xdotool key --clearmodifiers Up Return
}

wait_exit() {
    local deadline=$((SECONDS + 20))
    while [ $SECONDS -lt $deadline ]; do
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
missing)
    mkdir -p "$work/bin"
    cp "$program" "$work/bin/velloria" || fail "could not copy the program"
    program=$work/bin/velloria
    ;;
elsewhere) ;;
not-a-bitmap) printf 'These are notes, not a picture.\n' >"$work/data/bg.dat" ;;
truncated) head -c 300 "$good_background" >"$work/data/bg.dat" ;;
header64)
    # The OS/2 2.x header, which is not read.
    {
        printf 'BM\x4e\x00\x00\x00\x00\x00\x00\x00\x4e\x00\x00\x00\x40\x00\x00\x00'
        printf '\x02\x00\x00\x00\x02\x00\x00\x00\x01\x00\x18\x00'
        head -c 48 /dev/zero
    } >"$work/data/bg.dat"
    ;;
no-opengl | normal | texture-out-of-memory | sigterm | sigint | sighup | quit-during-load | bad-look)
    cp "$good_background" "$work/data/bg.dat"
    ;;
look)
    cp "$good_background" "$work/data/bg.dat"
    # A plain red face, square on: nothing like the blue the window starts with.
    cat >"$work/red.json" <<LOOK
{"format": "Velloria look", "version": 1, "material": "Single Color",
 "materialColor": {"red": 255, "green": 0, "blue": 0}, "materialPicture": null,
 "specularColor": {"red": 0, "green": 0, "blue": 0}, "trackPosition": 10, "glass": false,
 "sphere": false, "environmentMapping": false, "view3D": false,
 "backgroundPicture": {"path": "$work/data/bg.dat"}}
LOOK
    ;;
# The background as a PNG, under the same name.
png-background)
    convert "bmp:$good_background" "png:$work/data/bg.dat" || fail "could not write the PNG"
    [ "$(head -c 4 "$work/data/bg.dat" | od -An -c | tr -d ' ')" = '211PNG' ] ||
        fail "the background written is not a PNG"
    ;;
*) fail "unknown scenario" ;;
esac
if [ "$scenario" = quit-during-load ]; then
    # A grey 16384 x 16384 PNG, 1 MiB on disk, 256 MiB of pixels.
    perl -MCompress::Zlib -e '
        my $side = 16384;
        sub chunk { my ($type, $data) = @_;
            return pack("N", length $data) . $type . $data . pack("N", crc32($type . $data)); }
        my ($z) = deflateInit(-Level => 1);
        my $row = "\0" . ("\x80" x $side);
        my $pixels = "";
        for (1 .. $side) { my ($out) = $z->deflate($row); $pixels .= $out; }
        my ($end) = $z->flush(); $pixels .= $end;
        binmode STDOUT;
        print "\x89PNG\r\n\x1a\n", chunk("IHDR", pack("NNCCCCC", $side, $side, 8, 0, 0, 0, 0)),
            chunk("IDAT", $pixels), chunk("IEND", "");' >"$work/large.png" ||
        fail "could not write the large picture"
fi

arguments=()
[ "$scenario" = look ] && arguments=("$work/red.json")
[ "$scenario" = bad-look ] && arguments=("$work/missing.json")
environment=()
[ "$scenario" = no-opengl ] && environment=(QT_XCB_GL_INTEGRATION=none)
if [ "$scenario" = texture-out-of-memory ]; then
    [ -f "$gl_faults" ] || fail "no GL faults library to preload"
    environment=(VELLORIA_GL_FAULT=tex-image:out-of-memory
        LD_PRELOAD="${LD_PRELOAD:+$LD_PRELOAD:}$gl_faults")
fi

# A temporary directory of the program's own, to see what it leaves there.
# Qt's runtime directory, which is meant to outlast the program, is kept
# apart from it.
mkdir -p "$work/tmp" "$work/runtime"
chmod 700 "$work/runtime"
cd "$work" || exit 1
# The program starts with SIGINT and SIGHUP at their defaults, as from a
# terminal, not ignored as a background command's may be (perl, which
# Debian always has, can reset what the shell cannot).
perl -e '$SIG{INT} = $SIG{HUP} = "DEFAULT"; exec @ARGV or die "exec: $!\n"' \
    env TMPDIR="$work/tmp" XDG_RUNTIME_DIR="$work/runtime" "${environment[@]}" "$program" \
    "${arguments[@]}" 2>"$work/stderr" &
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
missing)
    expect_refusal "Failed to open DIB file data/bg.dat."
    # The box's detail, also on the error stream, names every place looked in.
    here=$(cd "$work" && pwd -P)
    grep -qxF "  Looked in: $here/data/bg.dat, $here/share/velloria/data/bg.dat." "$work/stderr" ||
        fail "the box's detail did not name the places looked in"
    ;;
not-a-bitmap | header64) expect_refusal "Unknown DIB file format." ;;
truncated) expect_refusal "Image file conversion error." ;;
texture-out-of-memory) expect_refusal "Out of memory." ;;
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
    exit_from_menu "$main"
    wait_exit
    [ "$status" -eq 0 ] || fail "exit status $status"
    [ "$(grep -c -E '^(ERROR|SHUTDOWN ERROR|Error): ' "$work/stderr")" -eq 1 ] ||
        fail "more boxes than the one for the view"
    echo "ok ($scenario): one ERROR box, a grey view, the window opened and closed with status 0"
    ;;
normal | png-background | elsewhere)
    main=$(wait_window Velloria 20) || fail "the main window did not open"
    exit_from_menu "$main"
    wait_exit
    [ "$status" -eq 0 ] || fail "exit status $status"
    grep -q -E '^(ERROR|SHUTDOWN ERROR|Error): ' "$work/stderr" && fail "a message box was shown"
    echo "ok ($scenario): closed from the menu with status 0 and no box"
    ;;
quit-during-load)
    main=$(wait_window Velloria 20) || fail "the main window did not open"
    xdotool windowfocus --sync "$main" 2>/dev/null
    xdotool key --clearmodifiers alt+b
    dialog=$(wait_window "Select background texture ." 20) || fail "the picture dialog did not open"
    xdotool windowfocus --sync "$dialog" 2>/dev/null
    xdotool type --delay 5 "$work/large.png"
    xdotool key --clearmodifiers Return
    # The load is under way once the program holds a good part of the
    # picture's memory.
    deadline=$((SECONDS + 60))
    while [ "$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status")" -lt 300000 ]; do
        [ $SECONDS -lt $deadline ] || fail "the picture did not start loading"
        sleep 0.01
    done
    exit_from_menu "$main"
    while window_exists Velloria; do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.005
    done
    closed=$(date +%s%N)
    while kill -0 "$pid" 2>/dev/null; do
        [ $(($(date +%s%N) - closed)) -lt 20000000000 ] || fail "the program did not end"
        sleep 0.002
    done
    ended=$(date +%s%N)
    wait_exit
    [ "$status" -eq 0 ] || fail "exit status $status"
    ms=$(((ended - closed) / 1000000))
    # Well under 200 ms on a quiet machine; the bound only catches a load
    # that is waited for.
    [ "$ms" -lt 2500 ] || fail "the process ended ${ms} ms after its window closed"
    left=$(ls -A "$work/tmp")
    [ -z "$left" ] || fail "left in the temporary directory: $left"
    grep -q -E '^(ERROR|SHUTDOWN ERROR|Error): ' "$work/stderr" && fail "a message box was shown"
    echo "ok ($scenario): ended ${ms} ms after its window closed, during the load"
    ;;
look)
    main=$(wait_window Velloria 20) || fail "the main window did not open"
    # The middle of the view is the slab's face, red once the look is shown.
    eval "$(xdotool getwindowgeometry --shell "$main")"
    red=""
    for _ in $(seq 1 50); do
        read -r r g b < <(import -window root -crop "1x1+$((X + 300))+$((Y + 300))" -depth 8 \
            txt:- | sed -n 's/.*srgb(\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1 \2 \3/p')
        if [ -n "${r:-}" ] && [ "$r" -gt $((g + 80)) ] && [ "$r" -gt $((b + 80)) ]; then
            red=yes
            break
        fi
        sleep 0.1
    done
    [ -n "$red" ] || fail "the view's middle is ($r, $g, $b), not the look's red"
    exit_from_menu "$main"
    wait_exit
    [ "$status" -eq 0 ] || fail "exit status $status"
    grep -q -E '^(ERROR|SHUTDOWN ERROR|Error): ' "$work/stderr" && fail "a message box was shown"
    echo "ok ($scenario): the window shows the look given, no box, status 0"
    ;;
bad-look)
    box=$(wait_window Error 20) || fail "no \"Error\" box appeared"
    window_exists Velloria || fail "the box came without the main window"
    dismiss "$box"
    # Gone before the menu is counted among the windows.
    deadline=$((SECONDS + 20))
    while window_exists Error; do
        [ $SECONDS -lt $deadline ] || fail "the \"Error\" box did not close"
        sleep 0.05
    done
    grep -qxF "Error: The look $work/missing.json was not opened: No such file or directory." \
        "$work/stderr" || fail "the box did not say why the look was not opened"
    main=$(wait_window Velloria 20) || fail "the main window did not stay"
    exit_from_menu "$main"
    wait_exit
    [ "$status" -eq 0 ] || fail "exit status $status"
    echo "ok ($scenario): the window opened and said why the look was not"
    ;;
sigterm | sigint | sighup)
    main=$(wait_window Velloria 20) || fail "the main window did not open"
    signal=${scenario#sig}
    kill "-${signal^^}" "$pid"
    wait_exit
    expected=$((128 + $(kill -l "${signal^^}")))
    [ "$status" -eq "$expected" ] || fail "exit status $status after SIG${signal^^}, not $expected"
    left=$(ls -A "$work/tmp")
    [ -z "$left" ] || fail "left in the temporary directory: $left"
    grep -q -E '^(ERROR|SHUTDOWN ERROR|Error): ' "$work/stderr" && fail "a message box was shown"
    echo "ok ($scenario): ended with status $status, nothing left in its temporary directory"
    ;;
esac
exit 0

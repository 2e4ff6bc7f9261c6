# Shared by the e2e scripts that run ductora-render --listen (sourced, with $render set): a
# scratch folder that goes away at exit with any plotter still running, and the start and end
# of one virtual plotter.

work=$(mktemp -d)
listener=""
cleanup() {
    [ -n "$listener" ] && kill "$listener" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# listen NAME LINE [options...]: starts a virtual plotter on LINE, its sheet in $work/NAME.png,
# its report in $work/NAME.json; returns once it listens.
listen() {
    local name=$1 line=$2
    shift 2
    "$render" --listen "$line" -o "$work/$name.png" --info "$@" \
        >"$work/$name.json" 2>"$work/$name.err" &
    listener=$!
    for _ in $(seq 100); do
        grep -q "listening" "$work/$name.err" 2>/dev/null && return 0
        sleep 0.05
    done
    fail "$name: the plotter did not start: $(cat "$work/$name.err")"
}

# ended NAME: waits for the plotter to end by itself, successfully, with a sheet written.
ended() {
    local name=$1
    timeout 60 tail --pid="$listener" -f /dev/null || fail "$name: the plotter did not end"
    wait "$listener" || fail "$name: ductora-render failed: $(cat "$work/$name.err")"
    listener=""
    [ -s "$work/$name.png" ] || fail "$name: no sheet written"
}

# field NAME KEY: a number from the report.
field() { sed -n "s/.*\"$2\":\([0-9]*\).*/\1/p" "$work/$1.json"; }

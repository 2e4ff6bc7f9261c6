#!/bin/bash
# Runs a command beside a private PulseAudio server whose only output is a null sink, as a
# desktop's sound server would be, and stops the server by its process id afterwards.
#   with-sound-server.sh COMMAND [ARGS...]
# The command finds the server through XDG_RUNTIME_DIR (a private folder) and hears what
# reached the sink on DUCTORA_SOUND_MONITOR, the sink's monitor source.
set -u

if ! command -v pulseaudio >/dev/null || ! command -v parec >/dev/null ||
    ! command -v pactl >/dev/null; then
    echo "SKIP: pulseaudio and pulseaudio-utils are needed"
    exit 77
fi

home=$(mktemp -d)
server=
stop_server() {
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null
        wait "$server" 2>/dev/null
    fi
    rm -rf "$home"
}
trap stop_server EXIT

# Nothing of the caller's own session: no server address, no cookie, no runtime folder.
unset PULSE_SERVER PULSE_COOKIE PULSE_SINK PULSE_SOURCE DBUS_SESSION_BUS_ADDRESS
export HOME=$home/home XDG_RUNTIME_DIR=$home/run XDG_CONFIG_HOME=$home/home/.config
mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"

# As root (CI) the server warns that it is meant for a user session and runs all the same.
pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
    -L "module-null-sink sink_name=ductora_test" -L "module-native-protocol-unix" \
    --log-target="file:$home/server.log" &
server=$!

for _ in $(seq 1 100); do
    pactl info >/dev/null 2>&1 && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.05
done
if ! pactl info >/dev/null 2>&1; then
    echo "FAIL: the private sound server did not start"
    cat "$home/server.log"
    exit 1
fi

export DUCTORA_SOUND_MONITOR=ductora_test.monitor
"$@"

#!/bin/bash
# ductora-render --listen against senders that misbehave, and a query sender on a TCP port:
# each ends cleanly with its sheet and report, and the link goes away.
#   e2e_listen.sh <path of the built ductora-render>
set -euo pipefail

render=$1
python=/usr/bin/python3
source "$(dirname "$0")/listen_common.sh"
passed=0

# finish NAME: the plotter ended cleanly.
finish() {
    ended "$1"
    passed=$((passed + 1))
    echo "ok: $1 $(cat "$work/$1.json")"
}

# A sender that vanishes in the middle of a command and of a label.
listen vanish "$work/vanish.link" --idle 0.3
job='IN;SP1;PD100,100,2000,2000;LBnever ended;PA30'
printf '%s' "$job" >"$work/vanish.link"
finish vanish
[ "$(field vanish bytes)" = ${#job} ] || fail "vanish: not every byte arrived"
[ ! -e "$work/vanish.link" ] || fail "vanish: the link was left behind"

# A flood of noise without a handshake: the sender waits while the buffer is full, and every
# byte arrives (none is lost to an overflow).
"$python" -c '
import random, sys
r = random.Random(7)
sys.stdout.buffer.write(bytes(r.getrandbits(8) for _ in range(1 << 20)))' >"$work/noise"
listen flood "$work/flood.link" --idle 0.3
timeout 60 cat "$work/noise" >"$work/flood.link" || fail "flood: the sender was never let through"
finish flood
[ "$(field flood bytes)" = $((1 << 20)) ] || fail "flood: $(field flood bytes) bytes of $((1 << 20))"

# A query sender on TCP, written from HP's interfacing chapters: it asks who the plotter is,
# then asks ESC.B before every block and sends no more than the answer.
port=$("$python" -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
listen tcp "tcp:$port" --idle 0.3
"$python" - "$port" <<'PY' || fail "tcp: the query sender failed"
import socket, sys
s = socket.create_connection(("127.0.0.1", int(sys.argv[1])), timeout=10)
s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)  # each request goes out at once
def ask(q):
    s.sendall(q)
    got = b""
    while not got.endswith(b"\r"):
        got += s.recv(64)
    return got[:-1].decode()
assert ask(b"IN;OI;") == "7475A", "OI"
assert ask(b"OS;") == "24", "OS after IN"
assert ask(b"\x1b.L") == "1024", "ESC.L"
job = b"".join(b"PU%d,1000;PD%d,3000;" % (1000 + i % 500, 1000 + i % 500) for i in range(12000))
at = 0
while at < len(job):
    room = int(ask(b"\x1b.B"))
    assert 0 <= room <= 1024, room
    s.sendall(job[at:at + room])
    at += room
assert ask(b"OA;").endswith(",3000,1"), "OA after the job"
assert ask(b"\x1b.E") == "0", "no I/O error: the buffer never overflowed"
s.close()
PY
finish tcp
[ "$(field tcp queriesAnswered)" -gt 100 ] || fail "tcp: too few queries answered"

# Nobody comes: a stop (SIGTERM) still removes the link and ends cleanly.
listen nobody "$work/nobody.link" --idle 0.3
[ -L "$work/nobody.link" ] || fail "nobody: no link"
kill -TERM "$listener"
finish nobody
[ ! -e "$work/nobody.link" ] || fail "nobody: the link was left behind"

# Arguments a user can get wrong are refused with a message.
for bad in "--listen tcp:0" "--listen $work/x --paper B5" "--listen $work/x --line-settings 9600,9" \
           "--listen $work/x --idle -1"; do
    # shellcheck disable=SC2086
    if "$render" $bad -o "$work/bad.png" 2>"$work/bad.err"; then fail "accepted: $bad"; fi
    [ -s "$work/bad.err" ] || fail "no message for: $bad"
done
passed=$((passed + 1))

echo "$passed passed, 0 failed"

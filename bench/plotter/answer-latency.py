#!/usr/bin/env python3
# Answer latency of ESC.B and OS on the virtual plotter's pseudo-terminal while it plots: a
# sender keeps a job going and asks, between blocks, ESC.B (answered on arrival) and OS
# (answered once the plot has caught up with the bytes before it), timing each round trip.
#
#   bench/plotter/answer-latency.py [path/to/ductora-render]
#   bench/plotter/answer-latency.py --link LINK   (a plotter already listening there: the
#                                                  window, see window-answer-latency.sh)
#
# Goal: at most 10 ms for ESC.B.
import os, subprocess, sys, tempfile, time, select, statistics

here = os.path.dirname(os.path.abspath(__file__))
proc = None
if len(sys.argv) > 2 and sys.argv[1] == "--link":
    link = sys.argv[2]
    stroke = 200  # the window plots at the machine's own pace: short strokes
else:
    render = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "../../build/bin/ductora-render")
    work = tempfile.mkdtemp()
    link = os.path.join(work, "link")
    proc = subprocess.Popen([render, "--listen", link, "-o", os.path.join(work, "out.png"), "--idle", "0"])
    stroke = 2000
while not os.path.islink(link):
    time.sleep(0.01)
fd = os.open(link, os.O_RDWR | os.O_NOCTTY)
import termios, tty
tty.setraw(fd)

def ask(request):
    start = time.perf_counter()
    os.write(fd, request)
    got = b""
    while not got.endswith(b"\r"):
        r, _, _ = select.select([fd], [], [], 120)
        if not r:
            raise SystemExit("no answer to %r" % request)
        got += os.read(fd, 64)
    return (time.perf_counter() - start) * 1000, got

esc_b, os_times = [], []
for i in range(200):
    ms, free = ask(b"\x1b.B")
    esc_b.append(ms)
    room = int(free.strip(b"\r\x11\x13") or b"0")
    block = b"PU%d,%d;PD%d,%d;" % (1000 + 10 * i, 1000, 1000 + 10 * i, 1000 + stroke)
    if room > len(block):
        os.write(fd, block)
    if i % 10 == 0:
        ms, _ = ask(b"OS;")
        os_times.append(ms)
os.close(fd)
if proc:
    proc.wait()
for name, t in (("ESC.B", esc_b), ("OS", os_times)):
    print(f"{name:6s} median {statistics.median(t):6.2f} ms  max {max(t):6.2f} ms  ({len(t)} asked)")
print(f"goal: ESC.B at most 10 ms: {'met' if statistics.median(esc_b) <= 10 else 'NOT MET'}")

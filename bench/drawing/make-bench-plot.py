#!/usr/bin/env python3
"""Writes a plot file of about a million commands (about 12 MB): pen selections, pen-up
jumps and many short pen-down moves, a random walk inside a 10000 x 7000 drawing.

usage: make-bench-plot.py OUT.plt [COMMANDS]
The same arguments always give the same file."""

import sys


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    out = sys.argv[1]
    total = int(sys.argv[2]) if len(sys.argv) == 3 else 1_000_000
    seed = 12345

    def rand(n):
        nonlocal seed
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        return (seed >> 8) % n

    x, y = 5000, 3500
    parts = []
    written = 0
    while written < total:
        if written % 5000 == 0:
            parts.append("SP%d;" % (written // 5000 % 8))
            written += 1
        if written % 200 == 1:
            x, y = 1000 + rand(8000), 1000 + rand(5000)
            parts.append("PU%d,%d;" % (x, y))
            written += 1
            continue
        x = min(9999, max(1000, x + rand(61) - 30))
        y = min(6999, max(1000, y + rand(61) - 30))
        parts.append("PD%d,%d;" % (x, y))
        written += 1
    with open(out, "w", newline="") as f:
        f.write("".join(parts))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes an HP-GL file of a million coordinate pairs (about 12 MB) the way plotting tools
write them: IN and pen selects, pen-up jumps, polylines as one PD with many pairs, a line
break every few pairs; a random walk inside a 16000 x 11000 drawing whose
coordinates run from 10000 up, five digits each as large drawings have them.

usage: make-hpgl-bench.py OUT.hpgl [PAIRS]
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

    parts = ["IN;IP0,0,16000,11000;SC10000,26000,10000,21000;\r\n"]
    pairs = 0
    pen = 0
    while pairs < total:
        if pairs % 20000 == 0:
            pen = pen % 8 + 1
            parts.append("SP%d;\r\n" % pen)
        x, y = 11000 + rand(14000), 11000 + rand(9000)
        parts.append("PU%d,%d;\r\nPD" % (x, y))
        pairs += 1
        run = min(40 + rand(80), total - pairs)
        for i in range(run):
            x = min(25999, max(10000, x + rand(121) - 60))
            y = min(20999, max(10000, y + rand(121) - 60))
            parts.append("%d,%d" % (x, y))
            if i + 1 < run:
                parts.append(",\r\n" if i % 6 == 5 else ",")
        parts.append(";\r\n")
        pairs += run
    parts.append("PU;SP0;\r\n")
    with open(out, "w", newline="") as f:
        f.write("".join(parts))


if __name__ == "__main__":
    main()

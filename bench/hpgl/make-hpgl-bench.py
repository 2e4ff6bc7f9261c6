#!/usr/bin/env python3
"""Writes an HP-GL file of a million coordinate pairs (about 12 MB) the way plotting tools
write them: IN, P1/P2 and user units, pen selects, pen-up jumps, polylines as one PD with
many pairs, a line break every few pairs. The polylines wander inside a 16000 x 11000
drawing whose user coordinates run from 10000 up, five digits each.

usage: make-hpgl-bench.py OUT.hpgl [PAIRS]
The same arguments always give the same file (random() of a fixed seed is stable across
Python versions)."""

import random
import sys


def polylines(total, rng):
    """Yields the file's text piece by piece."""
    step = lambda n: int(rng.random() * n)
    yield "IN;IP0,0,16000,11000;SC10000,26000,10000,21000;\r\n"
    pairs = 0
    pen = 0
    while pairs < total:
        if pairs % 20000 == 0:
            pen = pen % 8 + 1
            yield "SP%d;\r\n" % pen
        x, y = 11000 + step(14000), 11000 + step(9000)
        yield "PU%d,%d;\r\nPD" % (x, y)
        pairs += 1
        run = min(40 + step(80), total - pairs)
        for i in range(run):
            x = min(25999, max(10000, x + step(121) - 60))
            y = min(20999, max(10000, y + step(121) - 60))
            yield "%d,%d" % (x, y)
            if i + 1 < run:
                yield ",\r\n" if i % 6 == 5 else ","
        yield ";\r\n"
        pairs += run
    yield "PU;SP0;\r\n"


if __name__ == "__main__":
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    count = int(sys.argv[2]) if len(sys.argv) == 3 else 1_000_000
    with open(sys.argv[1], "w", newline="") as out:
        out.write("".join(polylines(count, random.Random(12345))))

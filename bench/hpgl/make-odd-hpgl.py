#!/usr/bin/env python3
"""Writes random HP-GL files that change the plotter's state between and inside polylines:
windows (IW) that pairs cross, rotations (RO), P1/P2 and scaling (IP/IR/SC), pens (SP, SP0),
widths (PW/WU/PT), line types (LT), polygons (PM/EP/FP), symbols (SM), relative and absolute
pairs, numbers with signs, fractions, exponents and odd separators, pages (PG), commands not
understood and bytes that are no command. For comparing two builds of the import
(same-reading.sh); every run with the same arguments writes the same files.

usage: make-odd-hpgl.py FOLDER [COUNT]"""

import os
import random
import sys


def number(rng, big=False):
    kind = rng.random()
    limit = 20000 if not big else 3000000
    n = rng.randint(-limit // 10, limit)
    if kind < 0.70:
        return str(n)
    if kind < 0.78:
        return "%+d" % n
    if kind < 0.86:
        return "%.3f" % (n + rng.random())
    if kind < 0.90:
        return "%de%d" % (rng.randint(1, 99), rng.randint(-3, 4))
    if kind < 0.93:
        return "0000" + str(abs(n))
    if kind < 0.96:
        return str(rng.randint(10**14, 10**17))  # more digits than the quick way takes
    if kind < 0.98:
        return "-0"
    return "." + str(rng.randint(0, 999))


def separator(rng):
    return rng.choice([",", ",", ",", " ", ",\r\n", "\r\n", ", ", "\t", ",,", "  ,\n", "+"])


def pairs(rng, count, big=False):
    out = []
    for i in range(count):
        sep = separator(rng)
        if sep == "+":
            sep = ","
        out.append(number(rng, big) + sep + number(rng, big))
        if i + 1 < count:
            out.append(separator(rng).replace("+", ","))
    return "".join(out)


def command(rng):
    r = rng.random()
    if r < 0.35:
        return rng.choice(["PD", "PA", "PR", "PU"]) + pairs(rng, rng.randint(0, 40)) + rng.choice([";", ";", "", "\r\n"])
    if r < 0.40:
        return "PD" + pairs(rng, rng.randint(1, 8), big=True) + ";"
    if r < 0.46:
        return "IW%s;" % pairs(rng, 2) if rng.random() < 0.8 else "IW;"
    if r < 0.50:
        return "RO%d;" % rng.choice([0, 90, 180, 270, 45])
    if r < 0.55:
        return rng.choice(["IP%s;" % pairs(rng, 2), "IR10,10,80,90;", "SC%s;" % pairs(rng, 2),
                           "SC0,100,0,100,1;", "SC;", "IP;"])
    if r < 0.62:
        return "SP%d;" % rng.choice([0, 1, 2, 3, 8, 9, 17, -1])
    if r < 0.67:
        return rng.choice(["PW%.2f;" % rng.random(), "PW%.2f,%d;" % (rng.random(), rng.randint(1, 9)),
                           "WU1;", "WU0;", "PT%.1f;" % (rng.random() * 2), "PW;"])
    if r < 0.72:
        return rng.choice(["LT;", "LT%d;" % rng.randint(-8, 8), "LT%d,%d;" % (rng.randint(1, 8), rng.randint(1, 9)),
                           "LT0;", "LT99;", "UL1,10,20,30;"])
    if r < 0.76:
        return "PM0;PD" + pairs(rng, rng.randint(2, 12)) + ";PM2;" + rng.choice(["EP;", "FP;", "", "FT3,50,45;FP;"])
    if r < 0.78:
        return rng.choice(["SMx;", "SM;", "SM*;"])
    if r < 0.80:
        return "PG;"
    if r < 0.83:
        return rng.choice(["CI%d;" % rng.randint(1, 500), "AA%s,%d;" % (pairs(rng, 1), rng.randint(-360, 360)),
                           "ER%s;" % pairs(rng, 1), "RA%s;" % pairs(rng, 1)])
    if r < 0.86:
        return rng.choice(["LBHi\x03", "DI0,1;", "SI0.2,0.3;", "LO4;LBab\r\ncd\x03"])
    if r < 0.90:
        return rng.choice(["ZZ1,2;", "QQ;", "P", "5,5;", "@@", "PD1,2,3;", "PA12345678901234567890,1;",
                           "PD1,x;", "\x1b.B", "\x1bE", "IN;", "DF;", "PD;", "PU;"])
    if r < 0.93:
        return "PE" + "".join(chr(rng.randint(63, 126)) for _ in range(rng.randint(1, 20))) + ";"
    return rng.choice(["PD", "PA"]) + pairs(rng, rng.randint(1, 200)) + ";"


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    folder = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) == 3 else 300
    os.makedirs(folder, exist_ok=True)
    for i in range(count):
        rng = random.Random(1000 + i)
        text = "IN;" + "".join(command(rng) for _ in range(rng.randint(5, 400)))
        with open(os.path.join(folder, "odd-%04d.hpgl" % i), "w", newline="", encoding="latin-1") as f:
            f.write(text)


if __name__ == "__main__":
    main()

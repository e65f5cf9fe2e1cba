#!/usr/bin/env python3
"""The picture of `kurvix --export FILE --size WxH`, saved by matplotlib's savefig.

The figure is the one bench/peers/matplotlib_peer.py draws (the same curves, sample
dots, labels and titles, the axes where Kurvix puts its plot area), made for a
client area of W x H pixels: a figure of W x H pixels at 96 dpi, a plot area 80 %
of W wide with one curve point per pixel column, the window font at W * 15 / 800
points. The format follows FILE's extension (.png, .svg, .pdf), as with Kurvix.

With --repeat N it also draws and saves N more times in the same process and
prints the median of those, in milliseconds: savefig at its best, without the
start of the interpreter and the import of matplotlib that a process pays.

Usage: /usr/bin/python3 bench/peers/matplotlib_export.py --size 564x341 --out plot.svg
"""

import argparse
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import matplotlib  # noqa: E402

matplotlib.use("Agg")

from matplotlib.figure import Figure  # noqa: E402

from matplotlib_peer import DPI, make_samples, plot  # noqa: E402

TEAL = (0, 128 / 255, 128 / 255)


def save(width, height, path):
    figure = Figure(figsize=(width / DPI, height / DPI), dpi=DPI, facecolor=TEAL)
    ax = figure.add_axes((0.15, 0.15, 0.8, 0.75))
    plot(ax, round(width * 0.8), width * 15.0 / 800.0, make_samples())
    figure.savefig(path, dpi=DPI, facecolor=TEAL)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--size", default="564x341")
    parser.add_argument("--out", required=True)
    parser.add_argument("--repeat", type=int, default=0)
    args = parser.parse_args()
    width, height = (int(v) for v in args.size.lower().split("x"))
    save(width, height, args.out)
    if args.repeat > 0:
        times = []
        for _ in range(args.repeat):
            start = time.perf_counter()
            save(width, height, args.out)
            times.append(time.perf_counter() - start)
        print(f"{statistics.median(times) * 1e3:.2f}")


if __name__ == "__main__":
    main()

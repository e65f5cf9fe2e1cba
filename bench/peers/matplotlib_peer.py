#!/usr/bin/env python3
"""The same picture as Kurvix's "Plotta", rendered by matplotlib's Agg backend.

For each plot-area width W (564, 1920, 3840 by default) the figure has the pixel
size of Kurvix's client area for that plot width (W / 0.8 wide, the start window's
aspect 564 x 341), with the axes where Kurvix puts its plot area (15 % from the left,
10 % from the top, 80 % x 75 %). One repetition draws what "Plotta" draws: the two
curves at one point per pixel column (curve 1 over W segments, curve 2 over W - 1),
35 sample dots 4 x 4 pixels, 11 tick labels (5 along x, 6 along y, "0.00"), the y
title as a column of single characters, the x title and the graph title at 1.5 times
the size, in the font size Kurvix uses at that width. Lines and dots are drawn
without antialiasing, as Kurvix draws them.

Two medians are printed per size, in milliseconds:
  replot  the curves computed, the axes cleared and filled again, canvas.draw();
  draw    canvas.draw() of the finished figure alone (matplotlib at its best).

Usage: python3 bench/peers/matplotlib_peer.py [--repeat N] [--sizes 564,1920,3840]
       python3 bench/peers/matplotlib_peer.py --window W

With --window the picture for plot width W is shown in a window of matplotlib's
Tk backend instead (the client area's size, titled "matplotlib peer"), and every
F5 key press redraws it with fig.canvas.draw(), as the outside benchmark
(kurvix_xbench) drives it. Needs Debian's python3-matplotlib and python3-tk (run
with /usr/bin/python3).
"""

import argparse
import statistics
import time

import sys

import matplotlib

matplotlib.use("TkAgg" if "--window" in sys.argv else "Agg")

import numpy as np  # noqa: E402
from matplotlib.backends.backend_agg import FigureCanvasAgg  # noqa: E402
from matplotlib.figure import Figure  # noqa: E402

DPI = 96.0  # Kurvix's logical resolution: 15 twips per pixel
X_MIN, X_MAX = 0.0, 4.0
X_DIVISIONS, Y_DIVISIONS = 5, 6
SAMPLES_1, SAMPLES_2 = 20, 15


def curve1(x):
    return np.power(x, 2.0) * np.exp(0.002 * x) + np.sin(6.0 * x)


def curve2(x):
    return np.power(np.abs(x), 2.2) * np.exp(0.002 * x) + np.cos(2.0 * x) * np.sin(1.12 * x)


def geometry(plot_width):
    client_width = plot_width / 0.8
    client_height = client_width * 341.0 / 564.0
    font_points = client_width * 15.0 / 800.0
    return client_width, client_height, font_points


def make_samples():
    # Noisy points around the two curves, drawn the way Kurvix draws them.
    rng = np.random.default_rng(12345)
    r = rng.random((SAMPLES_1, 4))
    x1 = r[:, 0] * (X_MAX - X_MIN)
    y1 = r[:, 1] * 0.8 + curve1(x1) - 0.4
    x2 = r[:, 2] * (X_MAX - X_MIN)
    y2 = r[:, 3] + curve2(x2) - 0.5
    return x1, y1, x2[:SAMPLES_2], y2[:SAMPLES_2]


def plot(ax, plot_width, font_points, samples):
    steps = plot_width
    dx = (X_MAX - X_MIN) / steps
    x1 = X_MIN + dx * np.arange(steps + 1)
    x2 = x1[:steps]
    y1 = curve1(x1)
    y2 = curve2(x2)
    interior = x1[1:steps]
    lo = min(y1[0], curve1(interior).min(), curve2(interior).min())
    hi = max(y1[0], curve1(interior).max(), curve2(interior).max())

    ax.cla()
    ax.set_xlim(X_MIN, X_MAX)
    ax.set_ylim(lo, hi)
    ax.set_facecolor("white")
    dot = 4 * 72.0 / DPI  # 4 pixels, in points
    line = 72.0 / DPI  # 1 pixel
    sx1, sy1, sx2, sy2 = samples
    ax.plot(sx1, sy1, "s", color=(1, 0, 0), markersize=dot, markeredgewidth=0,
            antialiased=False)
    ax.plot(sx2, sy2, "s", color=(0, 1, 0), markersize=dot, markeredgewidth=0,
            antialiased=False)
    ax.plot(x1, y1, color=(1, 0, 0), linewidth=line, antialiased=False)
    ax.plot(x2, y2, color=(0, 1, 0), linewidth=line, antialiased=False)

    font = {"family": "DejaVu Sans", "weight": "bold", "size": font_points,
            "color": (1, 1, 0)}
    xs = np.linspace(X_MIN, X_MAX, X_DIVISIONS)
    ys = np.linspace(hi, lo, Y_DIVISIONS)
    ax.set_xticks(xs, labels=[f"{v:.2f}" for v in xs], **font)
    ax.set_yticks(ys, labels=[f"{v:.2f}" for v in ys], **font)
    ax.tick_params(length=0)
    ax.set_xlabel("X Axel Titel", fontdict=font)
    ax.set_ylabel("\n".join("Y Axel Titel"), fontdict=font, rotation=0,
                  verticalalignment="center", linespacing=1.0,
                  labelpad=font_points * 2)
    ax.set_title("Graph's Rubrik", fontdict=dict(font, size=font_points * 1.5))


def measure(plot_width, repeat):
    client_width, client_height, font_points = geometry(plot_width)
    figure = Figure(figsize=(client_width / DPI, client_height / DPI), dpi=DPI,
                    facecolor=(0, 128 / 255, 128 / 255))
    canvas = FigureCanvasAgg(figure)
    ax = figure.add_axes((0.15, 0.15, 0.8, 0.75))
    samples = make_samples()

    plot(ax, plot_width, font_points, samples)
    canvas.draw()  # warm the font and path caches
    size = canvas.get_width_height()

    replot = []
    for _ in range(repeat):
        start = time.perf_counter()
        plot(ax, plot_width, font_points, samples)
        canvas.draw()
        replot.append(time.perf_counter() - start)
    draw = []
    for _ in range(repeat):
        start = time.perf_counter()
        canvas.draw()
        draw.append(time.perf_counter() - start)
    return size, statistics.median(replot) * 1e3, statistics.median(draw) * 1e3


def window(plot_width):
    # The Tk backend's own canvas: draw() renders with Agg and blits into the window.
    import tkinter  # noqa: E402

    from matplotlib.backends.backend_tkagg import FigureCanvasTkAgg  # noqa: E402

    client_width, client_height, font_points = geometry(plot_width)
    root = tkinter.Tk()
    root.title("matplotlib peer")
    figure = Figure(figsize=(round(client_width) / DPI, round(client_height) / DPI), dpi=DPI,
                    facecolor=(0, 128 / 255, 128 / 255))
    canvas = FigureCanvasTkAgg(figure, master=root)
    ax = figure.add_axes((0.15, 0.15, 0.8, 0.75))
    plot(ax, plot_width, font_points, make_samples())
    widget = canvas.get_tk_widget()
    widget.pack()
    widget.focus_set()
    root.bind("<F5>", lambda _event: canvas.draw())
    canvas.draw()
    root.mainloop()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--repeat", type=int, default=20)
    parser.add_argument("--sizes", default="564,1920,3840")
    parser.add_argument("--window", type=int, metavar="W")
    args = parser.parse_args()
    if args.window:
        window(args.window)
        return
    print(f"matplotlib {matplotlib.__version__}, Agg, {args.repeat} repetitions per size")
    print(f"{'plot width':>10} {'figure px':>11} {'replot ms':>10} {'draw ms':>9}")
    for plot_width in (int(s) for s in args.sizes.split(",")):
        (w, h), replot_ms, draw_ms = measure(plot_width, args.repeat)
        print(f"{plot_width:>10} {w:>5}x{h:<5} {replot_ms:>10.2f} {draw_ms:>9.2f}")


if __name__ == "__main__":
    main()

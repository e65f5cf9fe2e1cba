#!/usr/bin/env python3
"""The picture of `kurvix --export FILE --size WxH`, drawn by gnuplot.

Writes a gnuplot script and the sample points (from `kurvix --export x.csv`, so
both draw the very same dots) into FOLDER and prints the command that draws the
picture: the two curves with one sample per plot-area column, the 20 and 15
sample dots, the x range 0 to 4, the tick labels with two decimals, the three
titles, teal around a white plot area at Kurvix's margins, optionally the grid;
terminal png (libgd) or pngcairo.

Usage: /usr/bin/python3 bench/peers/gnuplot_export.py --kurvix build/src/kurvix
           --size 564x341 --terminal png --folder DIR [--grid]
"""

import argparse
import csv
import os
import subprocess


def write_samples(kurvix, folder):
    table = os.path.join(folder, "kurvix.csv")
    subprocess.run([kurvix, "--export", table], check=True)
    ones, twos = [], []
    with open(table, newline="") as source:
        for row in csv.DictReader(source):
            if row["Samples1 x"]:
                ones.append((row["Samples1 x"], row["Samples1 y"]))
            if row["Samples2 x"]:
                twos.append((row["Samples2 x"], row["Samples2 y"]))
    paths = []
    for name, points in (("samples1.dat", ones), ("samples2.dat", twos[:15])):
        path = os.path.join(folder, name)
        with open(path, "w") as out:
            out.writelines(f"{x} {y}\n" for x, y in points)
        paths.append(path)
    return paths


def script(width, height, terminal, grid, samples, picture):
    font = width * 15.0 / 800.0
    lines = [
        f"set terminal {terminal} size {width},{height} background '#008080' "
        f"font 'Liberation Sans Bold,{font:.2f}'",
        f"set output '{picture}'",
        "set lmargin at screen 0.15", "set rmargin at screen 0.95",
        "set tmargin at screen 0.90", "set bmargin at screen 0.15",
        "set object 1 rectangle from graph 0,0 to graph 1,1 behind fillcolor rgb 'white' "
        "fillstyle solid noborder",
        "set border lc rgb 'white'",
        "set xrange [0:4]", "set xtics 0,1,4 format '%.2f' textcolor rgb 'yellow'",
        "set ytics format '%.2f' textcolor rgb 'yellow'",
        "set title \"Graph's Rubrik\" textcolor rgb 'yellow'",
        "set xlabel 'X Axel Titel' textcolor rgb 'yellow'",
        "set ylabel 'Y Axel Titel' textcolor rgb 'yellow'",
        "unset key",
        f"set samples {round(width * 0.8)}",
        "f1(x) = x**2 * exp(0.002 * x) + sin(6 * x)",
        "f2(x) = abs(x)**2.2 * exp(0.002 * x) + cos(2 * x) * sin(1.12 * x)",
    ]
    if grid:
        lines += ["set mxtics 5", "set mytics 5", "set grid xtics ytics lc rgb '#505050' dt 3"]
    lines.append(
        f"plot '{samples[0]}' with points pt 5 ps 0.5 lc rgb 'red', "
        f"'{samples[1]}' with points pt 5 ps 0.5 lc rgb 'green', "
        "f1(x) with lines lc rgb 'red', f2(x) with lines lc rgb 'green'")
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--kurvix", required=True)
    parser.add_argument("--size", default="564x341")
    parser.add_argument("--terminal", choices=("png", "pngcairo"), default="png")
    parser.add_argument("--folder", required=True)
    parser.add_argument("--grid", action="store_true")
    args = parser.parse_args()
    width, height = (int(side) for side in args.size.lower().split("x"))
    samples = write_samples(args.kurvix, args.folder)
    path = os.path.join(args.folder, f"gnuplot-{args.terminal}-{args.size}.gp")
    picture = os.path.join(args.folder, f"gnuplot-{args.terminal}-{args.size}.png")
    with open(path, "w") as out:
        out.write(script(width, height, args.terminal, args.grid, samples, picture))
    print(f"gnuplot {path}")


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Random walks (x, then walks; six significant digits) of 10^6, 10^7 and 10^8 rows
of two columns and 10^7 rows of ten, exported to a 1920x1080 PNG by Kurvix and by
its peers in turns in the same run: gnuplot's png terminal, matplotlib (numpy
loadtxt, Agg) and kst2 (the desktop's large-file plotter; blank-separated, as
given commas it draws an empty plot; at its own size, 1280x960). Each figure is
the median of the rounds of wall time, CPU time and peak memory (from
/usr/bin/time), with Kurvix's goals: wall time at most 0.1 times the fastest
peer's (0.5 at 10^6, where the start weighs most), and peak memory at most 1.2
times the numbers' own size plus the empty program's."""

import argparse
import os
import statistics
import subprocess
import tempfile

MATPLOTLIB = """
import sys
import numpy
import matplotlib
matplotlib.use("Agg")
import matplotlib.pyplot as plot
data = numpy.loadtxt(sys.argv[1], delimiter=",", skiprows=1)
figure = plot.figure(figsize=(19.2, 10.8), dpi=100)
for c in range(1, data.shape[1]):
    plot.plot(data[:, 0], data[:, c], linewidth=0.5)
figure.savefig(sys.argv[2])
"""


def measure(command, folder, env=None):
    """Wall and CPU seconds and peak MiB of one run."""
    probe = subprocess.run(["/usr/bin/time", "-f", "%e %U %S %M"] + command, cwd=folder,
                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                           env=env)
    if probe.returncode != 0:
        raise RuntimeError(f"{command[0]} failed: {probe.stderr[-400:]}")
    wall, user, system, kib = probe.stderr.strip().splitlines()[-1].split()
    return float(wall), float(user) + float(system), int(kib) / 1024.0


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--kurvix", required=True)
    parser.add_argument("--walk", required=True, help="kurvix_walk_file")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--largest-rounds", type=int, default=1,
                        help="rounds at 10^8 rows, where a peer takes most of a minute")
    parser.add_argument("--sizes", default="1e6x2,1e7x2,1e8x2,1e7x10")
    parser.add_argument("--folder", help="keep the files here between runs")
    args = parser.parse_args()
    kurvix = os.path.abspath(args.kurvix)
    environment = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    with tempfile.TemporaryDirectory() as scratch:
        folder = args.folder or scratch
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "plot.py"), "w") as script:
            script.write(MATPLOTLIB)
        empty = statistics.median(
            measure([kurvix, "--export", "e.png", "--size", "1920x1080"], folder)[2]
            for _ in range(3))
        print(f"The empty program (kurvix --export at 1920x1080, the built-in picture): "
              f"{empty:.0f} MiB")
        print()
        print("| rows × columns | file | program | wall s | CPU s | peak MiB | "
              "wall ÷ fastest peer | goal | peak ÷ (1.2 × numbers + empty) |")
        print("|---|---:|---|---:|---:|---:|---:|---|---:|")
        for size in args.sizes.split(","):
            rows_text, columns_text = size.split("x")
            rows, columns = int(float(rows_text)), int(columns_text)
            name = f"walk-{rows_text}-{columns}"
            commas = os.path.join(folder, name + ".csv")
            blanks = os.path.join(folder, name + ".txt")
            for path, separator in ((commas, "comma"), (blanks, "blank")):
                if not os.path.exists(path):
                    subprocess.run([args.walk, str(rows), str(columns), separator, path],
                                   check=True)
            megabytes = os.path.getsize(commas) / 1e6
            using = ", ".join(f"'{os.path.basename(commas)}' using 1:{c} every ::1 with lines"
                              for c in range(2, columns + 1))
            programs = {
                "Kurvix": [kurvix, os.path.basename(commas), "--export", "k.png", "--size",
                           "1920x1080"],
                "gnuplot, png": ["gnuplot", "-e",
                                 "set terminal png size 1920,1080; set output 'g.png'; "
                                 "set datafile separator ','; plot " + using],
                "kst2": ["kst2", os.path.basename(blanks)] +
                        [a for c in range(2, columns + 1) for a in ("-x", "1", "-y", str(c))] +
                        ["--png", "s.png"],
            }
            if rows <= 10**7:
                programs["matplotlib"] = ["/usr/bin/python3", "plot.py",
                                          os.path.basename(commas), "m.png"]
            rounds = args.largest_rounds if rows >= 10**8 else args.rounds
            figures = {program: [] for program in programs}
            for _ in range(rounds):
                for program, command in programs.items():
                    figures[program].append(measure(command, folder, environment))
            medians = {program: [statistics.median(f[k] for f in runs) for k in range(3)]
                       for program, runs in figures.items()}
            fastest = min(m[0] for p, m in medians.items() if p != "Kurvix")
            goal = 0.5 if rows < 10**7 else 0.1
            numbers = rows * columns * 8 / 2**20
            for program, (wall, cpu, peak) in medians.items():
                ratio = f"{wall / fastest:.2f}" if program == "Kurvix" else ""
                verdict = ("met" if wall / fastest <= goal else "**missed**") \
                    if program == "Kurvix" else ""
                memory = f"{peak / (1.2 * numbers + empty):.2f}" if program == "Kurvix" else ""
                print(f"| {rows_text} × {columns} | {megabytes:.0f} MB | {program} | {wall:.2f} | "
                      f"{cpu:.2f} | {peak:.0f} | {ratio} | "
                      f"{'≤ ' + str(goal) + ' ' + verdict if verdict else ''} | {memory} |",
                      flush=True)


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""A file of 10^6 rows of two columns (a random walk, x and y, comma-separated)
exported to a 1920x1080 PNG by kurvix and by gnuplot's png terminal, alternately,
in the same run: the median wall time, CPU time and peak memory of each."""

import argparse
import os
import random
import resource
import statistics
import subprocess
import tempfile
import time


def walk(path, rows):
    rng = random.Random(28)
    y = 0.0
    with open(path, "w") as out:
        out.write("x,y\n")
        lines = []
        for i in range(rows):
            y += rng.gauss(0.0, 1.0)
            lines.append(f"{i},{y:.6g}\n")
            if len(lines) == 100000:
                out.writelines(lines)
                lines.clear()
        out.writelines(lines)


def run(command, folder):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    subprocess.run(command, cwd=folder, check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall, cpu


def peak(command, folder):
    probe = subprocess.run(["/usr/bin/time", "-f", "%M"] + command, cwd=folder,
                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    return int(probe.stderr.strip().splitlines()[-1]) / 1024.0


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--kurvix", required=True)
    parser.add_argument("--rows", type=int, default=1000000)
    parser.add_argument("--rounds", type=int, default=5)
    args = parser.parse_args()
    kurvix = os.path.abspath(args.kurvix)
    with tempfile.TemporaryDirectory() as folder:
        data = os.path.join(folder, "walk.csv")
        walk(data, args.rows)
        size = os.path.getsize(data) / 1e6
        programs = {
            "kurvix --export (PNG)": [kurvix, "walk.csv", "--export", "k.png", "--size",
                                      "1920x1080"],
            "gnuplot, png terminal": ["gnuplot", "-e",
                                      "set terminal png size 1920,1080; set output 'g.png'; "
                                      "set datafile separator ','; "
                                      "plot 'walk.csv' using 1:2 every ::1 with lines"],
        }
        times = {name: [] for name in programs}
        for _ in range(args.rounds):
            for name, command in programs.items():
                times[name].append(run(command, folder))
        print(f"{args.rows} rows of x,y ({size:.0f} MB), exported at 1920x1080; "
              f"medians of {args.rounds} alternating rounds")
        print(f"{'program':<24} {'wall s':>8} {'CPU s':>8} {'peak MiB':>9}")
        medians = {}
        for name, command in programs.items():
            wall = statistics.median(t[0] for t in times[name])
            cpu = statistics.median(t[1] for t in times[name])
            medians[name] = wall
            print(f"{name:<24} {wall:8.3f} {cpu:8.3f} {peak(command, folder):9.0f}")
        names = list(programs)
        print(f"kurvix / gnuplot wall time: {medians[names[0]] / medians[names[1]]:.2f}")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""`kurvix --export` as a whole process against gnuplot and matplotlib.

For each client size, runs `kurvix --export FILE --size WxH` (no display:
DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM unset), gnuplot drawing the same two
curves and sample dots with its png terminal (libgd) and its pngcairo terminal
(bench/peers/gnuplot_export.py writes its script), and matplotlib's savefig
(bench/peers/matplotlib_export.py), each a fresh process, taking turns round by
round. Prints the medians of CPU time (user + system) and peak resident memory of
each, and Kurvix's ratios to each peer. A peer that is not installed is left out.

Usage: /usr/bin/python3 bench/export_bench.py --kurvix build/src/kurvix
           [--repeat 7] [--sizes 564x341,1920x1080,3840x2160] [--grid]
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
MATPLOTLIB = os.path.join(HERE, "peers", "matplotlib_export.py")
GNUPLOT = os.path.join(HERE, "peers", "gnuplot_export.py")


def headless_environment():
    environment = dict(os.environ)
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY"):
        environment.pop(name, None)
    return environment


def run_once(command, environment):
    """CPU milliseconds (user + system) and peak RSS in MB of one process."""
    process = subprocess.Popen(command, env=environment, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode != 0:
        raise SystemExit(f"failed ({process.returncode}): {' '.join(command)}")
    return (usage.ru_utime + usage.ru_stime) * 1e3, usage.ru_maxrss / 1024.0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--kurvix", required=True)
    parser.add_argument("--python", default="/usr/bin/python3",
                        help="the interpreter that has matplotlib")
    parser.add_argument("--repeat", type=int, default=7)
    parser.add_argument("--sizes", default="564x341,1920x1080,3840x2160")
    parser.add_argument("--grid", action="store_true")
    args = parser.parse_args()

    environment = headless_environment()
    has_matplotlib = subprocess.run([args.python, "-c", "import matplotlib"],
                                    capture_output=True).returncode == 0
    has_gnuplot = shutil.which("gnuplot") is not None
    print(f"{args.repeat} rounds, medians of CPU (user + system) and peak RSS; "
          f"{os.cpu_count()} CPUs, load {os.getloadavg()[0]:.2f}"
          + (f"; gnuplot is {os.path.realpath(shutil.which('gnuplot'))}" if has_gnuplot else ""))
    with tempfile.TemporaryDirectory() as folder:
        for size in args.sizes.split(","):
            programs = {"kurvix": [args.kurvix, "--export", os.path.join(folder, "k.png"),
                                   "--size", size] + (["--grid"] if args.grid else [])}
            if has_gnuplot:
                for terminal in ("png", "pngcairo"):
                    made = subprocess.run(
                        [args.python, GNUPLOT, "--kurvix", args.kurvix, "--size", size,
                         "--terminal", terminal, "--folder", folder]
                        + (["--grid"] if args.grid else []),
                        check=True, capture_output=True, text=True).stdout.split()
                    programs[f"gnuplot {terminal}"] = made
            if has_matplotlib:
                programs["matplotlib"] = [args.python, MATPLOTLIB, "--size", size, "--out",
                                          os.path.join(folder, "m.png")]
            cpu = {name: [] for name in programs}
            rss = {name: [] for name in programs}
            for _ in range(args.repeat):
                for name, command in programs.items():
                    time_ms, memory = run_once(command, environment)
                    cpu[name].append(time_ms)
                    rss[name].append(memory)
            kurvix_cpu = statistics.median(cpu["kurvix"])
            kurvix_rss = statistics.median(rss["kurvix"])
            print(f"{size}:")
            for name in programs:
                c = statistics.median(cpu[name])
                m = statistics.median(rss[name])
                ratio = "" if name == "kurvix" else \
                    f"   Kurvix / this: CPU {kurvix_cpu / c:.2f}, RSS {kurvix_rss / m:.2f}"
                print(f"  {name:<16} {c:8.1f} ms {m:7.1f} MB{ratio}")
            sys.stdout.flush()


if __name__ == "__main__":
    main()

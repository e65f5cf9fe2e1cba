#!/usr/bin/env python3
"""`kurvix --export` as a whole process against matplotlib's savefig.

For each client size and format, runs `kurvix --export FILE --size WxH` N times
with no display (DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM unset), and the same
picture saved by matplotlib (bench/peers/matplotlib_export.py) N times, each a
fresh process, and prints the medians of the wall-clock times in milliseconds and
their ratio. A third column gives matplotlib's savefig in a warm process (drawing
and saving only), the least a script that already runs Python would pay.

Usage: /usr/bin/python3 bench/export_bench.py --kurvix build/src/kurvix
           [--repeat 20] [--sizes 564x341,1920x1080] [--formats png,svg,pdf]
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
PEER = os.path.join(HERE, "peers", "matplotlib_export.py")


def headless_environment():
    environment = dict(os.environ)
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY"):
        environment.pop(name, None)
    return environment


def median_ms(command, repeat, environment):
    times = []
    for _ in range(repeat):
        start = time.perf_counter()
        subprocess.run(command, env=environment, check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        times.append(time.perf_counter() - start)
    return statistics.median(times) * 1e3


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--kurvix", required=True)
    parser.add_argument("--python", default="/usr/bin/python3",
                        help="the interpreter that has matplotlib")
    parser.add_argument("--repeat", type=int, default=20)
    parser.add_argument("--sizes", default="564x341,1920x1080")
    parser.add_argument("--formats", default="png,svg,pdf")
    args = parser.parse_args()

    environment = headless_environment()
    version = subprocess.run([args.python, "-c", "import matplotlib; print(matplotlib.__version__)"],
                             check=True, capture_output=True, text=True).stdout.strip()
    print(f"{args.repeat} runs each, medians; matplotlib {version}; "
          f"{os.cpu_count()} CPUs, load {os.getloadavg()[0]:.2f}")
    print(f"{'size':>10} {'format':>6} {'kurvix ms':>10} {'matplotlib ms':>14} {'ratio':>6} "
          f"{'savefig warm ms':>16}")
    with tempfile.TemporaryDirectory() as folder:
        for size in args.sizes.split(","):
            for extension in args.formats.split(","):
                kurvix_file = os.path.join(folder, f"kurvix.{extension}")
                peer_file = os.path.join(folder, f"matplotlib.{extension}")
                kurvix = median_ms([args.kurvix, "--export", kurvix_file, "--size", size],
                                   args.repeat, environment)
                peer = median_ms([args.python, PEER, "--size", size, "--out", peer_file],
                                 args.repeat, environment)
                warm = subprocess.run([args.python, PEER, "--size", size, "--out", peer_file,
                                       "--repeat", str(args.repeat)],
                                      env=environment, check=True, capture_output=True,
                                      text=True).stdout.strip()
                print(f"{size:>10} {extension:>6} {kurvix:>10.1f} {peer:>14.1f} "
                      f"{peer / kurvix:>6.1f} {float(warm):>16.1f}")
                sys.stdout.flush()


if __name__ == "__main__":
    main()

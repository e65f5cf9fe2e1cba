#!/usr/bin/env python3
"""Turns one in-process benchmark run into the tables of docs/performance.md.

    build/bench/kurvix_bench --benchmark_repetitions=5 \\
        --benchmark_report_aggregates_only=true \\
        --benchmark_out=bench.json --benchmark_out_format=json
    python3 bench/performance_table.py bench.json [peer.txt]

Prints Markdown: each benchmark's median beside its floor with the ratio and the
goal, and the allocation counters; with the output of
bench/peers/matplotlib_peer.py (Agg, in process) also that comparison. Medians only.
"""

import json
import sys

WIDTHS = (564, 1920, 3840)


def load_medians(path):
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    medians = {}
    context = dict(data.get("context", {}))
    for run in data["benchmarks"]:
        context.setdefault("repetitions", run.get("repetitions"))
        if run.get("aggregate_name", "median") != "median":
            continue
        name = run.get("run_name", run["name"])
        # The cold cases run a fixed number of iterations, which the name records.
        name = "/".join(part for part in name.split("/") if not part.startswith("iterations:"))
        scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}[run.get("time_unit", "ns")]
        medians[name] = dict(run, real_us=run["real_time"] * scale)
    return context, medians


def load_peer(path):
    peer = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            fields = line.split()
            if len(fields) == 4 and fields[0].isdigit():
                peer[int(fields[0])] = (float(fields[2]) * 1e3, float(fields[3]) * 1e3)
    return peer


def fmt_us(us):
    if us >= 1000:
        return f"{us / 1000:.2f} ms"
    return f"{us:.1f} µs"


def verdict(ok):
    return "met" if ok else "**missed**"


def floor_table(medians):
    rows = [
        # benchmark, floor, goal ratio (None: shown, no goal)
        # The handler alone leaves the texts to the repaint: shown, not compared.
        ("PlotCommand", "FloorPlot", None),
        ("PlotCommandFrame", "FloorPlot", 2.0),
        ("PlotCommandCold", "FloorPlotCold", 1.0),
        ("PlotCommandGrid", "FloorPlot", None),
        ("CrosshairMove", "FloorCrosshair", 1.5),
        ("Repaint", "FloorRepaint", 1.5),
        ("RepaintExposed", "FloorRepaint", None),
    ]
    print("| Benchmark | W | Median | Floor | Floor median | Ratio | Goal | |")
    print("|---|---:|---:|---|---:|---:|---:|---|")
    for name, floor, goal in rows:
        for w in WIDTHS:
            real = medians.get(f"{name}/{w}")
            base = medians.get(f"{floor}/{w}")
            if real is None or base is None:
                continue
            ratio = real["real_us"] / base["real_us"]
            goal_text = f"≤ {goal:g}" if goal else "—"
            mark = verdict(ratio <= goal) if goal else ""
            print(f"| `{name}/{w}` | {w} | {fmt_us(real['real_us'])} | `{floor}/{w}` | "
                  f"{fmt_us(base['real_us'])} | {ratio:.2f} | {goal_text} | {mark} |")


def peer_table(medians, peer):
    goals = {564: 15.0, 3840: 8.0}
    print("| W | `PlotCommand` | `PlotCommandFrame` | matplotlib replot | matplotlib draw only "
          "| Speed-up (frame vs draw only) | Goal | |")
    print("|---:|---:|---:|---:|---:|---:|---:|---|")
    for w in WIDTHS:
        handler = medians.get(f"PlotCommand/{w}")
        frame = medians.get(f"PlotCommandFrame/{w}")
        if handler is None or frame is None or w not in peer:
            continue
        replot, draw = peer[w]
        speedup = draw / frame["real_us"]
        goal = goals.get(w)
        goal_text = f"≥ {goal:g}×" if goal else "—"
        mark = verdict(speedup >= goal) if goal else ""
        print(f"| {w} | {fmt_us(handler['real_us'])} | {fmt_us(frame['real_us'])} | "
              f"{fmt_us(replot)} | {fmt_us(draw)} | {speedup:.1f}× | {goal_text} | {mark} |")


def alloc_table(medians):
    names = ["Alloc/ScaleToCurves", "Alloc/PlotCurves", "Alloc/DrawGrid", "Alloc/Crosshair",
             "PlotCommand", "PlotCommandCold", "CrosshairMove", "Repaint"]
    print("| Routine: allocations (time) per call | " + " | ".join(f"W = {w}" for w in WIDTHS)
          + " | Goal | |")
    print("|---|" + "---:|" * len(WIDTHS) + "---:|---|")
    for name in names:
        runs = [medians.get(f"{name}/{w}", {}) for w in WIDTHS]
        values = [run.get("allocs_per_iter") for run in runs]
        if all(v is None for v in values):
            continue
        cells = ["—" if v is None else f"{v:.0f} ({fmt_us(run['real_us'])})"
                 for v, run in zip(values, runs)]
        routine = name.startswith("Alloc/")
        goal = "0" if routine else "—"
        mark = verdict(all(v == 0 for v in values if v is not None)) if routine else ""
        label = f"`{name.removeprefix('Alloc/')}`" + ("" if routine else " (whole event)")
        print(f"| {label} | " + " | ".join(cells) + f" | {goal} | {mark} |")


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    context, medians = load_medians(sys.argv[1])
    peer = load_peer(sys.argv[2]) if len(sys.argv) == 3 else {}
    print(f"Run of {context.get('date', '?')}, {context.get('num_cpus', '?')} CPUs at "
          f"{context.get('mhz_per_cpu', '?')} MHz, medians of "
          f"{context.get('repetitions', '?')} repetitions.\n")
    floor_table(medians)
    print()
    if peer:
        peer_table(medians, peer)
        print()
    alloc_table(medians)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Where Kurvix's time goes in the samples of `kurvix_xbench --perf DIR`.

    python3 bench/perf_buckets.py DIR/first-plot-3840-r*.data

Reads the call stacks with `perf script` and puts each sample into the first of
the parts below whose test its stack passes (leaf first), then prints each part's
share of all samples of the files given.
"""

import collections
import subprocess
import sys


def has(stack, *names):
    return any(name in frame for frame in stack for name in names)


def in_kernel(stack):
    return bool(stack) and stack[0].endswith("[kernel]")


LAYERS = ("LayerPair::Materialise", "MaterialiseLayer", "WhiteLayer")
PARTS = [
    ("layers: page faults and the kernel clearing fresh pages",
     lambda s: has(s, *LAYERS) and in_kernel(s)),
    ("layers: filling them white", lambda s: has(s, *LAYERS)),
    ("fonts: loading, and glyphs at the new size",
     lambda s: has(s, "QFontDatabasePrivate::load", "QFontEngineFT::create", "QFontEngineFT::init",
                   "QFontEngineFT::loadGlyph", "QFontconfigDatabase", "FcFontMatch")),
    ("window texts: rendering each into its kept image",
     lambda s: has(s, "TextImageCache::Render", "SurfaceWidget::Render")),
    ("window texts: painting them", lambda s: has(s, "SurfaceWidget::paintEvent")),
    ("plot area: copy into the backing store", lambda s: has(s, "PictureBox::paintEvent")),
    ("flush to the X server", lambda s: has(s, "QBackingStore::flush", "QXcbBackingStore",
                                            "QXcbShmImage")),
    ("curve values", lambda s: has(s, "CurveTable::Fill")),
    ("plot: dots and curves into the layers", lambda s: has(s, "PlotCurves")),
    ("labels and titles: measuring and printing", lambda s: has(s, "DrawTickLabels",
                                                                "DrawTitles")),
    ("grid", lambda s: has(s, "DrawGrid")),
    ("the rest: Qt's event handling and repaint manager, the kernel", lambda s: True),
]


def stacks(path):
    out = subprocess.run(["perf", "script", "-i", path, "-F", "ip,sym,dso"],
                         capture_output=True, text=True, check=True).stdout
    for block in out.split("\n\n"):
        frames = []
        for line in block.strip().splitlines():
            parts = line.strip().split(None, 1)
            if not parts:
                continue
            frame = parts[1] if len(parts) > 1 else ""
            frames.append(frame + (" [kernel]" if "kernel.kallsyms" in frame else ""))
        if frames:
            yield frames


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    counts = collections.Counter()
    total = 0
    for path in sys.argv[1:]:
        for stack in stacks(path):
            total += 1
            for name, test in PARTS:
                if test(stack):
                    counts[name] += 1
                    break
    print(f"{total} samples in {len(sys.argv) - 1} files")
    for name, _ in PARTS:
        print(f"{100.0 * counts[name] / max(total, 1):5.1f} %  {name}")


if __name__ == "__main__":
    main()

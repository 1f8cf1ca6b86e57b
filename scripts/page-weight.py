#!/usr/bin/env python3
"""Prints what a player downloads before the page's first frame, raw and compressed.

usage: scripts/page-weight.py [PAGE]   (default build/web/page)

The page, its code and the English data package, each compressed with gzip (level 9) and, where
Debian's python3-brotli is installed, brotli (quality 11), as a static HTTPS host serves them.
The Korean font package is left out: the page loads it only for Korean.
"""
import gzip
import os
import sys

FIRST_FRAME = ["index.html", "quillmarsh.js", "quillmarsh.wasm", "quillmarsh.data.js", "quillmarsh.data"]


def main():
    page = sys.argv[1] if len(sys.argv) > 1 else os.path.join("build", "web", "page")
    try:
        import brotli
    except ImportError:
        brotli = None
    totals = [0, 0, 0]
    print(f"{'file':<20}{'bytes':>12}{'gzip':>12}{'brotli':>12}")
    for name in FIRST_FRAME:
        with open(os.path.join(page, name), "rb") as file:
            data = file.read()
        sizes = [len(data), len(gzip.compress(data, 9, mtime=0)),
                 len(brotli.compress(data, quality=11)) if brotli else 0]
        totals = [t + s for t, s in zip(totals, sizes)]
        print(f"{name:<20}" + "".join(f"{s:>12,}" for s in sizes))
    print(f"{'before first frame':<20}" + "".join(f"{s:>12,}" for s in totals))


if __name__ == "__main__":
    main()

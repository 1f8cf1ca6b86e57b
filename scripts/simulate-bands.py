#!/usr/bin/env python3
"""Plots many runs of `quillmarsh simulate` as percentile bands: for each game minute the p10-p90
band and the median of coins (log scale), level and highest pet over the runs of a set. Two sets
(`--compare`) are drawn side by side on shared axes.
Usage: simulate-bands.py OUT.png TITLE --set NAME RUN.csv... [--set NAME RUN.csv...]"""
import csv
import math
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy  # noqa: E402

PANELS = (("coins (log10)", "coins"), ("level", "level"), ("highest pet", "highest_pet"))
# Time ticks a reader knows, on the log axis of game seconds.
TICKS = ((60, "1 min"), (600, "10 min"), (3600, "1 h"), (6 * 3600, "6 h"), (86400, "1 d"),
         (3 * 86400, "3 d"), (7 * 86400, "7 d"), (30 * 86400, "30 d"), (90 * 86400, "90 d"))


def log10_amount(text):
    digits = text.strip().strip('"')
    if not digits or digits == "0":
        return 0.0
    # Amounts can outgrow a float: the exponent from the length, the mantissa from the first digits.
    return len(digits) - 1 + math.log10(int(digits[:15]) / 10 ** (min(len(digits), 15) - 1))


def read_run(path):
    """Every minute of the run; while the game is closed (no reading), what it showed last, so that
    runs whose visits differ in length still line up minute by minute."""
    columns = {"seconds": [], "coins": [], "level": [], "highest_pet": []}
    last = {"coins": 0.0, "level": 0, "highest_pet": 0}
    with open(path, newline="") as file:
        for row in csv.DictReader(file):
            if row.get("level"):
                last = {"coins": log10_amount(row["coins"]), "level": int(row["level"]),
                        "highest_pet": int(row["highest_pet"])}
            columns["seconds"].append(float(row["game_seconds"]))
            for key, value in last.items():
                columns[key].append(value)
    return columns


def parse_sets(words):
    sets = []
    while words:
        if words[0] != "--set" or len(words) < 3:
            sys.exit(__doc__)
        name, paths, words = words[1], [], words[2:]
        while words and words[0] != "--set":
            paths.append(words.pop(0))
        sets.append((name, [read_run(path) for path in paths]))
    return sets


def draw_set(axes, name, runs):
    length = min(len(run["seconds"]) for run in runs)
    time = numpy.array(runs[0]["seconds"][:length])
    ticks = [(at, label) for at, label in TICKS if at <= time[-1]]
    for axis, (label, key) in zip(axes, PANELS):
        values = numpy.array([run[key][:length] for run in runs])
        low, middle, high = numpy.percentile(values, [10, 50, 90], axis=0)
        axis.fill_between(time, low, high, step="post", alpha=0.3, color="tab:blue", label="p10 to p90")
        axis.step(time, middle, where="post", color="tab:blue", label="p50")
        axis.set_ylabel(label)
        axis.set_xscale("log")
        axis.set_xticks([at for at, _ in ticks], [label for _, label in ticks])
        axis.minorticks_off()
        axis.grid(True, which="major", alpha=0.3)
        # Whole levels, pets and powers of ten.
        axis.yaxis.get_major_locator().set_params(integer=True)
    axes[0].set_title(f"{name}: {len(runs)} runs")
    axes[-1].set_xlabel("game time (log scale)")
    axes[0].legend(loc="lower right", fontsize="small")


def main():
    if len(sys.argv) < 5:
        sys.exit(__doc__)
    target, title = sys.argv[1], sys.argv[2]
    sets = parse_sets(sys.argv[3:])
    figure, axes = plt.subplots(len(PANELS), len(sets), sharex=True, sharey="row", squeeze=False,
                                figsize=(6 + 4 * len(sets), 8), dpi=100)
    for column, (name, runs) in enumerate(sets):
        draw_set(axes[:, column], name, runs)
    figure.suptitle(title)
    figure.tight_layout()
    figure.savefig(target)


if __name__ == "__main__":
    main()

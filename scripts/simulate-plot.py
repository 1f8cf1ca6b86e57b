#!/usr/bin/env python3
"""Plots a timeline written by `quillmarsh simulate`: coins, coins a second, and level with the
highest pet, each on its own axis; the first game hour on the left, the whole run on the right (in
minutes, hours or days as its length asks). With the milestones, level and highest pet step exactly
when they changed, each change marked; minutes the game was closed leave a gap.
Usage: simulate-plot.py TIMELINE.csv OUT.png [TITLE [MILESTONES.csv]]"""
import csv
import math
import sys
import textwrap

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
from matplotlib.ticker import FuncFormatter, MaxNLocator  # noqa: E402

HOUR = 3600.0
DAY = 86400.0
NAN = float("nan")


def read_timeline(path):
    rows = {"t": [], "coins": [], "income": [], "level": [], "pet": [], "end": 60.0}
    with open(path, newline="") as file:
        for row in csv.DictReader(file):
            t = float(row["game_seconds"])
            rows["end"] = max(rows["end"], t)
            rows["t"].append(t)
            played = row.get("playing", "1") == "1"
            # Amounts outgrow a float's range; the log10 columns hold their size.
            rows["coins"].append(float(row["coins_log10"]) if played else NAN)
            rows["income"].append(float(row["coins_per_second_log10"]) if played else NAN)
            rows["level"].append(int(row["level"]) if played else NAN)
            rows["pet"].append(int(row["highest_pet"]) if played else NAN)
    return rows


def read_milestones(path):
    marks = {"level": [], "pet": []}
    if path:
        with open(path, newline="") as file:
            for row in csv.DictReader(file):
                if row["kind"] in marks and int(row["value"]) > 0:
                    marks[row["kind"]].append((float(row["game_seconds"]), int(row["value"])))
    return marks


def time_unit(seconds):
    if seconds > 2 * DAY:
        return DAY, "game days"
    if seconds > 2 * HOUR:
        return HOUR, "game hours"
    return 60.0, "game minutes"


# The columns of the figure: (the last game second shown, the unit of the time axis, its label, heading).
def columns_spec(end):
    unit, label = time_unit(end)
    if end <= HOUR * 1.5:
        return [(end, unit, label, "the whole run")]
    return [(HOUR, 60.0, "game minutes", "the first game hour"), (end, unit, label, "the whole run")]


def decades(axis, values):
    """A log10 amount axis labelled in powers of ten, a whole decade at least."""
    shown = [v for v in values if not math.isnan(v)]
    low = math.floor(min(shown, default=0.0))
    high = max(math.ceil(max(shown, default=1.0)), low + 1)
    axis.set_ylim(low, high)
    axis.yaxis.set_major_locator(MaxNLocator(integer=True, min_n_ticks=1))
    axis.yaxis.set_major_formatter(FuncFormatter(lambda v, _: f"$10^{{{int(round(v))}}}$"))


def steps(marks, limit, unit):
    """The step line of a count from its milestones, on to the end of the column."""
    shown = [(t / unit, v) for t, v in marks if t <= limit]
    if not shown:
        return [], []
    x, y = zip(*shown)
    return list(x) + [limit / unit], list(y) + [y[-1]]


def draw_column(axes, rows, marks, limit, unit, label, heading):
    money, income, progress = axes
    keep = [i for i, t in enumerate(rows["t"]) if t <= limit]
    x = [rows["t"][i] / unit for i in keep]
    for axis, key, colour, name in ((money, "coins", "tab:orange", "coins"),
                                    (income, "income", "tab:green", "coins per second")):
        y = [rows[key][i] for i in keep]
        played = [(t, v) for t, v in zip(x, y) if not math.isnan(v)]
        # Closed minutes hold no reading: a dotted line joins the minutes played across them.
        gaps = len(played) < len(y)
        if played and gaps:
            axis.plot(*zip(*played), color=colour, linestyle=":", linewidth=0.8)
        # Sparse minutes (a few a visit) show as points; a dense line needs none.
        axis.plot(x, y, color=colour, marker="." if gaps or len(y) < 120 else None, markersize=3, label=name)
    decades(money, [rows["coins"][i] for i in keep])
    decades(income, [rows["income"][i] for i in keep])
    pets = progress.twinx()
    for kind, axis, colour, marker, name in (("level", progress, "tab:blue", "o", "level"),
                                             ("pet", pets, "tab:purple", "D", "highest pet")):
        if marks[kind]:
            axis.step(*steps(marks[kind], limit, unit), where="post", color=colour, label=name)
            points = [(t / unit, v) for t, v in marks[kind] if t <= limit]
            axis.plot(*zip(*points), linestyle="none", marker=marker, markersize=3, color=colour,
                      label=f"new {name}, when it happened")
        else:
            axis.step(x, [rows[kind][i] for i in keep], where="post", color=colour, label=name)
        axis.set_ylabel(name, color=colour)
        axis.yaxis.set_major_locator(MaxNLocator(integer=True))
        axis.set_ylim(bottom=0)
    money.set_ylabel("coins")
    income.set_ylabel("coins per second")
    for axis in (money, income, progress):
        axis.grid(True, alpha=0.3)
        axis.set_xlim(0, limit / unit)
    progress.set_xlabel(label)
    money.set_title(heading, fontsize=10)
    return money, income, progress, pets


def main():
    if len(sys.argv) not in (3, 4, 5):
        sys.exit(__doc__)
    source, target = sys.argv[1], sys.argv[2]
    title = sys.argv[3] if len(sys.argv) >= 4 else source
    rows = read_timeline(source)
    marks = read_milestones(sys.argv[4] if len(sys.argv) == 5 else None)
    spec = columns_spec(rows["end"])
    figure, axes = plt.subplots(3, len(spec), figsize=(6.5 * len(spec), 8.5), dpi=100, squeeze=False)
    handles, labels = [], []
    for c, (limit, unit, label, heading) in enumerate(spec):
        drawn = draw_column([axes[r][c] for r in range(3)], rows, marks, limit, unit, label, heading)
    for axis in drawn:
        h, lab = axis.get_legend_handles_labels()
        handles += h
        labels += lab
    figure.suptitle("\n".join(textwrap.wrap(title, 55 * len(spec))), fontsize=11)
    figure.legend(handles, labels, loc="lower center", ncol=3 if len(spec) > 1 else 2, fontsize=9,
                  frameon=False)
    figure.tight_layout(rect=(0, 0.06, 1, 0.96))
    figure.savefig(target)


if __name__ == "__main__":
    main()

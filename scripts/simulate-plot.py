#!/usr/bin/env python3
"""Plots a timeline written by `quillmarsh simulate`: coins and income on a log scale above, level
and highest pet below. Usage: simulate-plot.py TIMELINE.csv OUT.png [TITLE]"""
import csv
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    source, target = sys.argv[1], sys.argv[2]
    title = sys.argv[3] if len(sys.argv) == 4 else source
    hours, coins, income, level, pet = [], [], [], [], []
    with open(source, newline="") as file:
        for row in csv.DictReader(file):
            hours.append(int(row["game_seconds"]) / 3600)
            # Coin amounts can outgrow a float's range; plot them by their decimal exponent.
            coins.append(max(float(row["coins"][:300]), 1))
            income.append(max(float(row["coins_per_second"][:300]), 1))
            level.append(int(row["level"]))
            pet.append(int(row["highest_pet"]))
    figure, (money, progress) = plt.subplots(2, 1, sharex=True, figsize=(9, 6.5), dpi=100)
    money.plot(hours, coins, label="coins", color="tab:orange")
    money.plot(hours, income, label="coins per second", color="tab:green")
    money.set_yscale("log")
    money.set_ylabel("coins (log scale)")
    money.grid(True, which="major", alpha=0.3)
    money.legend(loc="upper left")
    money.set_title(title)
    progress.step(hours, level, where="post", label="level", color="tab:blue")
    progress.step(hours, pet, where="post", label="highest pet", color="tab:purple")
    progress.set_xlabel("game hours")
    progress.set_ylabel("level / pet number")
    progress.grid(True, alpha=0.3)
    progress.legend(loc="upper left")
    figure.tight_layout()
    figure.savefig(target)


if __name__ == "__main__":
    main()

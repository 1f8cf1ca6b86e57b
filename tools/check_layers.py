#!/usr/bin/env python3
"""Checks every include between the source folders against the layers of tools/layers.txt.

Usage: check_layers.py [ROOT]. Prints each include that breaks the rules, with its file and line,
and exits 1 if there is any; a rules file that names an unknown keyword or folder also fails.
"""
import pathlib
import re
import sys

SOURCE_ROOTS = ("engine", "game", "drive", "app")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


class Rules:
    def __init__(self, path):
        self.rank = {}  # folder -> layer index
        self.sealed = set()  # folders only allow lines may include
        self.allowed = []  # (from prefix, to prefix)
        for number, raw in enumerate(path.read_text().splitlines(), 1):
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            match = re.fullmatch(r"(sealed )?layer [^:]+:\s*(.+)", line)
            if match:
                index = len(set(self.rank.values()))
                for folder in match.group(2).split():
                    self.rank[folder] = index
                    if match.group(1):
                        self.sealed.add(folder)
                continue
            match = re.fullmatch(r"allow (\S+) -> (\S+)", line)
            if match:
                self.allowed.append((match.group(1), match.group(2)))
                continue
            raise SystemExit(f"{path}:{number}: cannot read the rule: {raw}")

    def owner(self, folder):
        """The nearest named folder that contains folder, or None."""
        parts = folder.split("/")
        for end in range(len(parts), 0, -1):
            candidate = "/".join(parts[:end])
            if candidate in self.rank:
                return candidate
        return None

    def permits(self, source_folder, target_folder):
        source, target = self.owner(source_folder), self.owner(target_folder)
        if source == target:
            return True
        for start, end in self.allowed:
            if within(source_folder, start) and within(target_folder, end):
                return True
        if target in self.sealed:
            return False
        return self.rank[target] <= self.rank[source]


def within(folder, prefix):
    return folder == prefix or folder.startswith(prefix + "/")


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent)
    rules = Rules(root / "tools" / "layers.txt")
    for folder in rules.rank:
        if not (root / folder).is_dir():
            raise SystemExit(f"tools/layers.txt names {folder}, which is not a folder")
    broken = []
    for top in SOURCE_ROOTS:
        for path in sorted((root / top).rglob("*")):
            if path.suffix not in (".h", ".cpp"):
                continue
            relative = path.relative_to(root).as_posix()
            source_folder = str(pathlib.PurePosixPath(relative).parent)
            source = rules.owner(source_folder)
            if source is None:
                broken.append(f"{relative}: its folder is in no layer of tools/layers.txt")
                continue
            for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
                match = INCLUDE.match(line)
                if not match or not match.group(1).startswith(tuple(f"{t}/" for t in SOURCE_ROOTS)):
                    continue
                target_folder = str(pathlib.PurePosixPath(match.group(1)).parent)
                if rules.owner(target_folder) is None:
                    broken.append(f"{relative}:{number}: includes {match.group(1)}, in no layer")
                elif not rules.permits(source_folder, target_folder):
                    broken.append(f"{relative}:{number}: {source} may not include {match.group(1)}")
    for message in broken:
        print(message)
    if broken:
        print(f"{len(broken)} include(s) break the layers of tools/layers.txt")
        return 1
    print("every include keeps the layers of tools/layers.txt")
    return 0


if __name__ == "__main__":
    sys.exit(main())

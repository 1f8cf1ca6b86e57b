#!/usr/bin/env python3
"""Packages the asset pack for the page.

usage: web_pack_assets.py PACKAGER PACK DATA JS FONTS [EXCLUDED...]

Runs emscripten's file packager over PACK (mounted at /assets) into DATA and its loader JS. The
pack's symbolic links (sheets that share an atlas page) are not packaged as copies of their pages:
the loader makes them links again in the page's file system once the files are in place, so every
page is downloaded once and its texture shared as on the desktop. EXCLUDED are paths under PACK
left out (packaged apart).

The TrueType fonts are packaged cut down to the characters the game can show (FONTS, a folder of
fonts written by web_subset_fonts.py): a player downloads a few dozen kilobytes of each instead of
megabytes of glyphs no text uses.
"""
import json
import os
import subprocess
import sys


def main():
    packager, pack, data, js, fonts, *excluded = sys.argv[1:]
    links = []
    for folder, dirs, files in os.walk(pack):
        for name in files + dirs:
            path = os.path.join(folder, name)
            if os.path.islink(path):
                relative = os.path.relpath(path, pack)
                links.append(["/assets/" + relative, os.readlink(path)])
    command = [sys.executable, packager, data, "--preload", pack + "@/assets", "--js-output=" + js]
    cut = sorted(name for name in os.listdir(fonts) if name.endswith(".ttf"))
    for name in cut:
        if "fonts/" + name not in excluded:
            command += ["--preload", os.path.join(fonts, name) + "@/assets/fonts/" + name]
    for path in [os.path.join(pack, e) for e in excluded] + [
        os.path.join(pack, l[0][len("/assets/"):]) for l in links
    ] + [os.path.join(pack, "fonts", name) for name in cut]:
        command += ["--exclude", path]
    subprocess.run(command, check=True)
    with open(js, "a", encoding="utf-8") as out:
        out.write(
            "\n// The pack's links, made once its files are in place.\n"
            "Module['preRun'] = Module['preRun'] || [];\n"
            "Module['preRun'].push(function () {\n"
            "  " + json.dumps(sorted(links)) + ".forEach(function (link) {\n"
            "    FS.mkdirTree(link[0].substring(0, link[0].lastIndexOf('/')));\n"
            "    FS.symlink(link[1], link[0]);\n"
            "  });\n"
            "});\n")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Finishes the page folder: its HTML, the web app manifest, the icons and the service worker.

usage: web_page.py PAGE WORKER [SHELL MANIFEST ICONS]

With SHELL, MANIFEST and ICONS (the pack's icons folder) it copies SHELL to PAGE/index.html and the
manifest and the icons into PAGE. Then it writes PAGE/service-worker.js: WORKER after the build's
content hash and the SHA-256 of every file the folder serves, so a browser holding the cache of
another build replaces it whole. Without them it only writes the worker for the folder as it is (a
copy of a build with a file changed is then a build of its own).
"""
import hashlib
import json
import os
import shutil
import sys

WORKER_NAME = "service-worker.js"


def copy_sources(page, shell, manifest, icons):
    shutil.copyfile(shell, os.path.join(page, "index.html"))
    shutil.copyfile(manifest, os.path.join(page, os.path.basename(manifest)))
    for name in sorted(os.listdir(icons)):
        shutil.copyfile(os.path.join(icons, name), os.path.join(page, name))


def write_worker(page, worker):
    files = {}
    for name in sorted(os.listdir(page)):
        path = os.path.join(page, name)
        if name != WORKER_NAME and os.path.isfile(path):
            with open(path, "rb") as source:
                files[name] = hashlib.sha256(source.read()).hexdigest()
    build = hashlib.sha256(json.dumps(files, sort_keys=True).encode()).hexdigest()[:16]
    with open(worker, encoding="utf-8") as template:
        body = template.read()
    with open(os.path.join(page, WORKER_NAME), "w", encoding="utf-8") as out:
        out.write("const BUILD = %s;\nconst FILES = %s;\n\n" % (json.dumps(build), json.dumps(files, indent=1)))
        out.write(body)


def main():
    if len(sys.argv) not in (3, 6):
        sys.exit(__doc__)
    page, worker = sys.argv[1:3]
    if len(sys.argv) == 6:
        copy_sources(page, *sys.argv[3:6])
    write_worker(page, worker)


if __name__ == "__main__":
    main()

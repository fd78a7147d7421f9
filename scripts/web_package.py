#!/usr/bin/env python3
"""Finishes the web build's page folder after the game's link (cmake/WebPage.cmake runs it):
    python3 scripts/web_package.py PAGE_DIR SOURCE_DIR ICON_DIR

- copies the hand-written files (SOURCE_DIR: index.html, manifest.webmanifest) and the manifest's
  icons (ICON_DIR: tidefang-192.png, tidefang-512.png) beside the game;
- writes the service worker (SOURCE_DIR/sw.js with the file list and a cache name made from a
  digest of every file it caches, so each build's files live under a name of their own);
- writes brotli (FILE.br, the `brotli` tool at its best quality) and gzip (FILE.gz, level 9)
  copies of every compressible file over 1 KB, which scripts/web_serve.py sends by
  Accept-Encoding. A copy newer than its file is kept."""
import gzip
import hashlib
import json
import os
import shutil
import subprocess
import sys
from pathlib import Path

COPIED = ("index.html", "manifest.webmanifest")
ICONS = ("tidefang-192.png", "tidefang-512.png")
GAME = ("game.js", "game.wasm", "game.data")
COMPRESSED_TYPES = (".html", ".js", ".wasm", ".data", ".webmanifest")


def copy_if_changed(source: Path, target: Path):
    if target.exists() and target.read_bytes() == source.read_bytes():
        return
    shutil.copyfile(source, target)


def compress(path: Path):
    for suffix, make in ((".gz", gzip_copy), (".br", brotli_copy)):
        copy = path.with_name(path.name + suffix)
        if copy.exists() and copy.stat().st_mtime_ns >= path.stat().st_mtime_ns:
            continue
        tmp = copy.with_name(copy.name + ".tmp")
        make(path, tmp)
        os.replace(tmp, copy)


def gzip_copy(source: Path, target: Path):
    # mtime 0: the same file gives the same copy (and the same ETag) on every build.
    with open(source, "rb") as f, open(target, "wb") as raw, gzip.GzipFile(fileobj=raw, mode="wb", compresslevel=9, mtime=0, filename="") as out:
        shutil.copyfileobj(f, out)


def brotli_copy(source: Path, target: Path):
    brotli = shutil.which("brotli")
    if not brotli:
        sys.exit("web_package: the `brotli` tool is missing (scripts/setup.sh installs it)")
    subprocess.run([brotli, "-q", "11", "-n", "-f", "-o", str(target), str(source)], check=True)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    page, source, icons = (Path(a) for a in sys.argv[1:])
    for name in COPIED:
        copy_if_changed(source / name, page / name)
    for name in ICONS:
        copy_if_changed(icons / name, page / name)
    cached = list(COPIED) + list(ICONS) + list(GAME)
    digest = hashlib.sha256()
    for name in cached:
        digest.update(name.encode() + b"\0" + hashlib.sha256((page / name).read_bytes()).digest())
    worker = (source / "sw.js").read_text()
    worker = worker.replace("@CACHE@", "tidefang-" + digest.hexdigest()[:16]).replace("@FILES@", json.dumps(cached))
    target = page / "sw.js"
    if not target.exists() or target.read_text() != worker:
        target.write_text(worker)
    for name in cached + ["sw.js"]:
        path = page / name
        if path.suffix in COMPRESSED_TYPES and path.stat().st_size > 1024:
            compress(path)


if __name__ == "__main__":
    main()

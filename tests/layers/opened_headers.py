#!/usr/bin/env python3
"""Holds every object of a build to the layers by the files its compiler actually opened.

    opened_headers.py BUILD_DIR SRC_DIR
        every object compiled from SRC_DIR/<folder>/...: the folders it opened must be ones its
        folder may see, and the game's folders must not see each other in a cycle
    opened_headers.py BUILD_DIR SRC_DIR --object OBJ --as FOLDER --expect-refused
        one object (a probe), taken as code of FOLDER: passes only when the check refuses it

The dependency lists come from ninja's log of the compiler's dependency files (`ninja -t deps`),
so an include spelled through a link, a macro or `..` counts as the file it reached. Links are
resolved before a file is given its folder."""
import os
import subprocess
import sys

PLATFORM = {"platform"}
GAME = {"foundation", "hunt", "creatures", "player", "gameplay", "frontend", "audio",
        "monetization", "notifications"}
# The one table of which folder may see which.
MAY_SEE = {"platform": PLATFORM, "app": PLATFORM | GAME | {"app"},
           "web": PLATFORM | GAME | {"app", "web"}}
for _area in GAME:
    MAY_SEE[_area] = PLATFORM | GAME
# The leaf that creatures and gameplay share, and the creatures below every other area: these keep
# the areas that meet through them out of a cycle.
MAY_SEE["hunt"] = PLATFORM | {"hunt"}
MAY_SEE["creatures"] = PLATFORM | {"hunt", "creatures"}


def resolve(path, build, src):
    """The file a dependency names. The compiler simplifies `link/..` away as text, so a header
    reached past an include root's link shows as a path under the root that does not exist; the
    roots hold links to src/'s folders, so it is that folder's file."""
    path = os.path.join(build, path)
    if os.path.exists(path):
        return os.path.realpath(path)
    roots = os.path.join(build, "include")
    rel = os.path.relpath(path, roots)
    if not rel.startswith("..") and os.sep in rel:
        return os.path.realpath(os.path.join(src, rel.split(os.sep, 1)[1]))
    return os.path.realpath(path)


def read_deps(build, src, target=None):
    """{object: [opened files, resolved]} from ninja's deps log; entries ninja no longer trusts
    (their object is out of date or gone) are left out."""
    cmd = ["ninja", "-C", build, "-t", "deps"] + ([target] if target else [])
    out = subprocess.run(cmd, check=True, capture_output=True, text=True).stdout
    deps, current = {}, None
    for line in out.splitlines():
        if not line.strip():
            continue
        if not line.startswith(" "):
            current = line.split(":", 1)[0] if line.rstrip().endswith("(VALID)") else None
            if current is not None:
                deps[current] = []
        elif current is not None:
            deps[current].append(resolve(line.strip(), build, src))
    return deps


# The web build's stand-ins for library headers (<coroutine>, OpenAL's and libepoxy's): every
# object of that build opens them as system headers, as it opens the real ones on the desktop.
LIBRARY_HEADERS = [os.path.join("web", "include")]


def folder_of(path, src):
    rel = os.path.relpath(path, src)
    if rel.startswith("..") or any(rel.startswith(h + os.sep) for h in LIBRARY_HEADERS):
        return None
    return rel.split(os.sep, 1)[0] if os.sep in rel else None


def violations(folder, files, src):
    allowed = MAY_SEE.get(folder)
    if allowed is None:
        return [f"src/{folder} is in no layer: add it to the table in {os.path.basename(__file__)}"]
    bad = []
    for f in files:
        seen = folder_of(f, src)
        if seen is not None and seen not in allowed:
            bad.append(f"opened src/{os.path.relpath(f, src)}: {folder} may see only "
                       + ", ".join(sorted(allowed)))
    return bad


def cycles(edges):
    """Strongly connected components of more than one folder, each with its edges."""
    index, low, stack, on, found, counter = {}, {}, [], set(), [], [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in edges.get(v, {}):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            part = []
            while True:
                w = stack.pop()
                on.discard(w)
                part.append(w)
                if w == v:
                    break
            if len(part) > 1:
                found.append(sorted(part))

    for v in sorted(edges):
        if v not in index:
            visit(v)
    return found


def source_of(obj, files):
    """The file an object was compiled from: the one named like it (x.cpp for x.cpp.o). It is not
    always listed first (clang puts a sanitizer's ignore list before it)."""
    name = os.path.basename(obj)
    for f in files:
        if os.path.basename(f) + ".o" == name or os.path.basename(f) + ".obj" == name:
            return f
    return None


def check_build(build, src):
    deps = read_deps(build, src)
    problems, edges, checked = [], {}, 0
    for obj, files in sorted(deps.items()):
        source = source_of(obj, files)
        folder = folder_of(source, src) if source else None
        if folder is None:
            continue  # tests, benchmarks and probes see everything
        checked += 1
        for line in violations(folder, files, src):
            problems.append(f"src/{os.path.relpath(source, src)}: {line}")
        if folder in GAME:
            for f in files:
                seen = folder_of(f, src)
                if seen in GAME and seen != folder:
                    edges.setdefault(folder, {}).setdefault(seen, (source, f))
    for part in cycles(edges):
        ties = [f"{a} -> {b} (src/{os.path.relpath(edges[a][b][0], src)} opened "
                f"src/{os.path.relpath(edges[a][b][1], src)})"
                for a in part for b in part if b in edges.get(a, {})]
        problems.append("folders in a cycle: " + ", ".join(part) + "\n    " + "\n    ".join(ties))
    if checked == 0:
        problems.append(f"no object under {src} in {build}'s deps log: is the build done?")
    for p in problems:
        print(p)
    if not problems:
        print(f"{checked} objects opened only what their folders may see; no folder cycles")
    return 1 if problems else 0


def check_probe(build, src, obj, folder):
    deps = read_deps(build, src, obj)
    files = deps.get(obj)
    if files is None:
        print(f"{obj} is not in {build}'s deps log")
        return 1
    bad = violations(folder, files, src)
    if not bad:
        print(f"{obj}, taken as {folder} code, passed the check: it should have been refused")
        return 1
    print("refused as expected: " + bad[0])
    return 0


def main(argv):
    if len(argv) == 2:
        return check_build(os.path.realpath(argv[0]), os.path.realpath(argv[1]))
    if len(argv) == 7 and argv[2] == "--object" and argv[4] == "--as" and argv[6] == "--expect-refused":
        return check_probe(os.path.realpath(argv[0]), os.path.realpath(argv[1]), argv[3], argv[5])
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

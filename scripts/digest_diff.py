#!/usr/bin/env python3
"""Compares the per-frame state digests of two runs' logs and names where they part.

    python3 scripts/digest_diff.py A.jsonl B.jsonl

Each log is JSON lines as --log-json writes them (or the page's `log` console lines, one object a
line; other lines are skipped), from a run with --digest (the page: digest=...). Prints the first
frame whose digest differs, the parts that differ (time, random, timers, tally, objects) and,
when both runs wrote `--digest objects`, the first object whose state differs, in hierarchy order. Exit code
0 when every frame that both logs have agrees and both have the same frames, 1 when they part,
2 for a log that cannot be read or holds no digest.
"""
import json
import sys


def read_digests(path):
    frames = {}
    try:
        with open(path, encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                line = line.strip()
                if not line.startswith("{"):
                    continue
                try:
                    record = json.loads(line)
                except json.JSONDecodeError as e:
                    raise SystemExit(f"digest_diff: {path}:{number}: not JSON ({e.msg})") from None
                message = record.get("message", "") if isinstance(record, dict) else ""
                if not message.startswith("digest "):
                    continue
                # The named parts up to objects=, then the objects' own hashes (--digest objects).
                fields = message.split(" ")
                end = next((i for i, p in enumerate(fields) if p.startswith("objects=")), len(fields) - 1) + 1
                parts = dict(p.split("=", 1) for p in fields[2:end] if "=" in p)
                objects = [tuple(p.rsplit("=", 1)) for p in fields[end:]]
                frames[record.get("frame")] = {"all": fields[1], "parts": parts, "objects": objects}
    except OSError as e:
        print(f"digest_diff: {path}: {e.strerror}", file=sys.stderr)
        sys.exit(2)
    if not frames:
        print(f"digest_diff: {path}: no digest lines (run it with --digest frame or objects)", file=sys.stderr)
        sys.exit(2)
    return frames


def first_object(a, b):
    for i, (x, y) in enumerate(zip(a, b)):
        if x != y:
            if x[0] != y[0]:
                return f"object {i} in hierarchy order: {x[0]} in the first run, {y[0]} in the second"
            return f"object {x[0]} (number {i} in hierarchy order)"
    if len(a) != len(b):
        return f"the object lists: {len(a)} objects against {len(b)}"
    return None


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip().split("\n\n")[1], file=sys.stderr)
        return 2
    a, b = read_digests(argv[1]), read_digests(argv[2])
    common = sorted(set(a) & set(b))
    for frame in common:
        x, y = a[frame], b[frame]
        if x["all"] == y["all"]:
            continue
        names = list(dict.fromkeys([*x["parts"], *y["parts"]]))
        parts = [name for name in names if x["parts"].get(name) != y["parts"].get(name)]
        print(f"the runs part at frame {frame}: {', '.join(parts) or 'the digest'} differ")
        if "objects" in parts:
            if x["objects"] and y["objects"]:
                print("first differing " + (first_object(x["objects"], y["objects"]) or "object: none listed differs"))
            else:
                print("(run both with --digest objects to name the object)")
        print(f"last frame alike: {max((f for f in common if f < frame), default='none')}")
        return 1
    if set(a) != set(b):
        print(f"the digests agree on {len(common)} frames, but the runs have {len(a)} and {len(b)} frames")
        return 1
    print(f"the digests agree on all {len(common)} frames")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

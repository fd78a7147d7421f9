"""scripts/digest_diff.py on the digests of real runs: python3 digest_diff_test.py TIDEFANG_BINARY."""
import json
import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCRIPT = os.path.join(ROOT, "scripts", "digest_diff.py")
BINARY = None


def diff(a, b):
    r = subprocess.run([sys.executable, SCRIPT, a, b], capture_output=True, text=True)
    return r.returncode, r.stdout + r.stderr


class DigestDiff(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)

    def path(self, name):
        return os.path.join(self.dir.name, name)

    def run_game(self, name, seed, frames=40):
        log = self.path(name)
        subprocess.run([BINARY, "--headless", "--scene", "GamePlay", "--frames", str(frames), "--seed", str(seed),
                        "--data-dir", self.path("data-" + name), "--log-json", log, "--digest", "objects"],
                       check=True, capture_output=True)
        return log

    def test_runs_of_the_same_inputs_agree_and_another_seed_parts_in_the_generator(self):
        a, b = self.run_game("a.jsonl", 1), self.run_game("b.jsonl", 1)
        self.assertEqual(diff(a, b), (0, "the digests agree on all 40 frames\n"))
        code, out = diff(a, self.run_game("c.jsonl", 2))
        self.assertEqual(code, 1, out)
        self.assertRegex(out, r"the runs part at frame \d+: (\w+, )*random")
        code, out = diff(a, self.run_game("short.jsonl", 1, frames=30))
        self.assertEqual((code, out), (1, "the digests agree on 30 frames, but the runs have 40 and 30 frames\n"))

    def test_names_the_first_object_that_differs_and_refuses_logs_without_digests(self):
        def log(name, frames):
            with open(self.path(name), "w") as f:
                for frame, objects in frames:
                    parts = " ".join(f"{p}=0000000000000001" for p in ("time", "random", "timers", "tally"))
                    message = f"digest {hash(objects) & 0xffff:016x} {parts} objects={hash(objects) & 0xffff:016x} {objects}"
                    f.write(json.dumps({"frame": frame, "level": "info", "message": message}) + "\n")
            return self.path(name)
        a = log("a.jsonl", [(1, "x=01 y=02 z=03"), (2, "x=01 y=02 z=03")])
        b = log("b.jsonl", [(1, "x=01 y=02 z=03"), (2, "x=01 y=09 z=04")])
        code, out = diff(a, b)
        self.assertEqual(code, 1)
        self.assertIn("the runs part at frame 2: objects differ", out)
        self.assertIn("first differing object y (number 1 in hierarchy order)", out)
        self.assertIn("last frame alike: 1", out)
        with open(self.path("plain.jsonl"), "w") as f:
            f.write(json.dumps({"frame": 1, "level": "info", "message": "scene: loaded Splash"}) + "\n")
        code, out = diff(a, self.path("plain.jsonl"))
        self.assertEqual(code, 2)
        self.assertIn("no digest lines", out)


if __name__ == "__main__":
    BINARY = sys.argv.pop(1)
    unittest.main()

"""Path figures in Python: the same beams, lengths and delays as the command line's report."""
import json
import math
import os
import subprocess

import lumenfold

DATA = os.environ.get("LF_TEST_DATA", os.path.join(os.path.dirname(__file__), "..", "data"))


def test_michelson_arms_equal_the_command_line(program):
    path = os.path.join(DATA, "michelson_interferometer.lfl")
    reading = lumenfold.Bench.load(path).trace()
    report = json.loads(
        subprocess.run([program, "trace", path, "--json"], check=True, capture_output=True, text=True,
                       timeout=60).stdout)
    for det in report["detectors"]:
        d = reading.detector(det["name"])
        assert d.paths == det["paths"], det["name"]
        for key in ("pathLength_mm", "opticalPath_mm", "groupDelay_ps", "gdd_fs2", "armDifference_mm",
                    "armDelay_fs"):
            a, b = d.figures[key], det[key]
            assert (a == b) or (b is None and math.isnan(a)), key
    lit = [reading.detector(det["name"]) for det in report["detectors"] if det["paths"]]
    assert lit, "a beam reaches a detector"
    for d in lit:
        for p in d.paths:
            assert p["via"][-1]["pathLength_mm"] == p["pathLength_mm"]
            # In air and glass the optical path is never shorter than the path.
            assert p["opticalPath_mm"] >= p["pathLength_mm"] - 1e-9

"""Sensitivity, aiming and tolerance runs from Python, against the command line and by themselves."""
import json
import math
import subprocess

import numpy as np
import pytest

import lumenfold

TOL = ["Mirror*.angle=0.5mrad", "*.x=uniform:0.1mm"]


def test_sensitivity_rows_match_the_command_line(fold_path, program):
    table = lumenfold.Bench.load(fold_path).sensitivity("Detector 1", "centroid")
    assert table["figure"] == "centroid_mm"
    effects = [r["effect"] for r in table["rows"]]
    assert effects == sorted(effects, reverse=True)
    out = subprocess.run([program, "sensitivity", fold_path, "--detector", "Detector 1", "--figure", "centroid",
                          "--json"], capture_output=True, text=True, check=True).stdout
    assert [r["text"] for r in json.loads(out)["rows"]] == [r["text"] for r in table["rows"]]
    with pytest.raises(ValueError, match="no detector figure"):
        lumenfold.Bench.load(fold_path).sensitivity("Detector 1", "colour")


def test_aim_meets_the_target_and_refuses_what_no_angle_reaches(fold_path, tmp_path, program):
    bench = lumenfold.Bench.load(fold_path)
    bench.aim("Mirror 2", at=(380, 310))
    # The mirror turns by half the beam's turn: atan(10/180)/2 from -45.
    assert bench.get("Mirror 2", "angle") == pytest.approx(-45 + math.degrees(math.atan2(10, 180)) / 2, abs=1e-9)
    before = bench.get("Mirror 1", "angle")
    with pytest.raises(ValueError, match="no angle of Mirror 1 reaches the target: the target is behind it"):
        bench.aim("Mirror 1", at=(300, 100))
    assert bench.get("Mirror 1", "angle") == before

    out = tmp_path / "aimed.lfl"
    done = subprocess.run([program, "aim", fold_path, "--mirror", "Mirror 2", "--at", "380,310", "--out", str(out)],
                          capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    # Written as the program saves, angles to ten digits: well within 1e-9 rad.
    assert lumenfold.Bench.load(str(out)).get("Mirror 2", "angle") == pytest.approx(bench.get("Mirror 2", "angle"),
                                                                                     abs=1e-8)
    refused = subprocess.run([program, "aim", fold_path, "--mirror", "Mirror 1", "--at", "300,100"],
                             capture_output=True, text=True)
    assert refused.returncode == 1
    assert "the target is behind it" in refused.stderr


def test_tolerance_matches_the_command_line_and_its_shards(fold_path, tmp_path, program):
    bench = lumenfold.Bench.load(fold_path)
    whole = bench.tolerance(TOL, runs=60, seed=3)
    assert whole.columns[0] == "run" and len(whole) == 60
    parts = [bench.tolerance(TOL, runs=60, seed=3, shard=(i, 4), threads=1) for i in range(4)]
    np.testing.assert_array_equal(lumenfold.SweepTable.concat(parts).data, whole.data)

    out = tmp_path / "runs.csv"
    args = [program, "tolerance", fold_path, "--runs", "60", "--seed", "3", "--out", str(out), "--json",
            "--pass", "Detector 1.power_mW>0.5"]
    for t in TOL:
        args += ["--tol", t]
    done = subprocess.run(args, capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    assert out.read_text() == whole.csv()
    summary = lumenfold.tolerance_summary(whole, ["Detector 1.power_mW>0.5"])
    printed = json.loads(done.stdout)
    assert printed["yield"] == summary["yield"]
    power = summary["columns"]["Detector 1.power_mW"]
    assert power["p5"] <= power["p50"] <= power["p95"]
    with pytest.raises(ValueError, match="no element matching"):
        bench.tolerance(["Prism*.x=1mm"])

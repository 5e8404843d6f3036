import json
import math
import subprocess

import numpy as np
import pytest

import lumenfold


def test_load_trace_save_round_trip(fold_path, tmp_path):
    bench = lumenfold.Bench.load(fold_path)
    first = bench.trace()
    saved = tmp_path / "again.lfl"
    bench.save(str(saved))
    again = lumenfold.Bench.load(str(saved))
    assert again.text() == bench.text()
    assert again.elements == ["Source 1", "Mirror 1", "Mirror 2", "Lens 1", "Detector 1"]
    assert again.trace().budget == first.budget
    # The power budget balances when the segment limit was not reached.
    b = first.budget
    assert b["emitted_mW"] == pytest.approx(b["onDetectors_mW"] + b["absorbed_mW"] + b["leftBench_mW"])


def test_load_errors_raise():
    with pytest.raises(ValueError, match="Could not open"):
        lumenfold.Bench.load("/nonexistent/bench.lfl")
    with pytest.raises(ValueError, match="Not a Lumenfold layout file"):
        lumenfold.Bench.from_text("hello\n")


def test_presets_and_examples_build_elements():
    bench = lumenfold.Bench()
    name = bench.add("Laser", x=50, y=100)
    assert name == "Source 1"
    assert bench.get(name, "srcKind") == 2
    assert bench.add("Flat", x=200, y=100, angle=135) == "Mirror 1"
    assert bench.add(lumenfold.presets().index("Detector"), x=200, y=300, angle=-90) == "Detector 1"
    with pytest.raises(KeyError):
        bench.add("Telescope")
    assert len(lumenfold.examples()) == 7
    assert lumenfold.Bench.example(0).trace().budget["sourceRays"] > 0


# field, value set, value stored (the file reader's repairs)
REPAIRS = [
    ("angle", 540, 180.0),
    ("angle", -180, 180.0),
    ("angle", 44.05, 44.05),
    ("size", 0, 0.1),
    ("reflectivity", 7, 1.0),
    ("mShape", 3, 3),           # hyperbolic: the conic is pulled below -1 as well
    ("locked", True, True),
    ("x", float("nan"), 0.0),
    ("name", "Fold", "Fold"),
    ("type", 42, 8),            # a kind the file cannot name becomes a beam block
]


@pytest.mark.parametrize("field,value,stored", REPAIRS)
def test_set_repairs_like_the_file_reader(fold_path, field, value, stored):
    bench = lumenfold.Bench.load(fold_path)
    assert bench.set("Mirror 1", field, value) == stored
    ref = "Fold" if field == "name" else "Mirror 1"
    assert bench.get(bench.id(ref), field) == stored


def test_set_matches_reading_the_same_key_from_a_file(fold_path):
    # A lens too thin at the rim is thickened by the same rule either way.
    bench = lumenfold.Bench.load(fold_path)
    stored = bench.set("Lens 1", "thickness", 0.2)
    text = bench.text().replace("thickness=%.10g" % stored, "thickness=0.2")
    assert lumenfold.Bench.from_text(text).get("Lens 1", "thickness") == stored
    bench.set("Mirror 1", "mShape", 3)
    assert bench.get("Mirror 1", "conic") <= -1.001


BAD = [
    ("angle", "forty-five", ValueError),
    ("angle", None, ValueError),
    ("angle", [1, 2], ValueError),
    ("rays", 2.5, ValueError),
    ("eff", "0.1 x", ValueError),
    ("name", 3, ValueError),
    ("name", "two\nlines", ValueError),
    ("id", 9, ValueError),
    ("colour", 1, KeyError),
]


@pytest.mark.parametrize("field,value,error", BAD)
def test_bad_values_raise_and_leave_the_element(fold_path, field, value, error):
    bench = lumenfold.Bench.load(fold_path)
    before = bench.element("Source 1")
    with pytest.raises(error):
        bench.set("Source 1", field, value)
    assert bench.element("Source 1") == before


def test_unknown_elements_raise(fold_path):
    bench = lumenfold.Bench.load(fold_path)
    with pytest.raises(KeyError):
        bench.get("Mirror 9", "angle")
    assert bench.get(2, "angle") == bench.get("Mirror 1", "angle") == bench.get("2", "angle")


def test_every_field_reads_back_what_it_sets(fold_path):
    bench = lumenfold.Bench.load(fold_path)
    for field in lumenfold.fields():
        if field["name"] == "id":
            continue
        value = bench.get("Lens 1", field["name"])
        assert bench.set("Lens 1", field["name"], value) == value, field["name"]


def _cli(program, *args):
    return subprocess.run([program, *args], check=True, capture_output=True, text=True, timeout=60).stdout


def test_figures_and_arrays_equal_the_command_line(program, fold_path, tmp_path):
    reading = lumenfold.Bench.load(fold_path).trace()
    report = json.loads(_cli(program, "trace", fold_path, "--json"))
    for key in ("emitted_mW", "onDetectors_mW", "absorbed_mW", "leftBench_mW", "sourceRays", "segments"):
        assert reading.budget[key] == report["power"][key], key
    [det] = report["detectors"]
    figures = reading.detector("Detector 1").figures
    for key in ("power_mW", "centroid_mm", "fwhm_mm", "rmsWidth_mm"):
        assert figures[key] == det[key], key

    csv_path = tmp_path / "d1.csv"
    _cli(program, "export", fold_path, str(csv_path), "--detector", "Detector 1")
    assert reading.detector("Detector 1").csv() == csv_path.read_text()
    profile_block, spectrum_block = csv_path.read_text().split("\n\n")[1:3]
    profile = np.loadtxt(profile_block.splitlines()[1:], delimiter=",")
    spectrum = np.loadtxt(spectrum_block.splitlines()[1:], delimiter=",")
    d = reading.detector("Detector 1")
    np.testing.assert_allclose(d.positions, profile[:, 0], atol=1e-4)
    np.testing.assert_allclose(d.profile, profile[:, 1], atol=1e-9)
    np.testing.assert_allclose(d.profile_rgb, profile[:, 2:5], atol=1e-9)
    np.testing.assert_allclose(d.wavelengths, spectrum[:, 0], atol=1e-3)
    np.testing.assert_allclose(d.spectrum, spectrum[:, 1], atol=1e-9)
    assert math.isclose(d.profile.sum(), figures["power_mW"], rel_tol=1e-5)


@pytest.mark.skipif(not lumenfold.has_picture_export, reason="built without the program's export code")
def test_exports_write_the_command_lines_files(program, fold_path, tmp_path):
    bench = lumenfold.Bench.load(fold_path)
    trace = bench.trace()
    trace.export_picture(str(tmp_path / "b.svg"))
    trace.export_template(str(tmp_path / "t.pdf"), paper="letter")
    bench.export_parts_csv(str(tmp_path / "parts.csv"))
    _cli(program, "export", fold_path, str(tmp_path / "cli.csv"))
    assert (tmp_path / "parts.csv").read_text() == (tmp_path / "cli.csv").read_text()
    assert (tmp_path / "b.svg").read_text().lstrip().startswith("<?xml")
    assert (tmp_path / "t.pdf").read_bytes().startswith(b"%PDF")
    with pytest.raises(ValueError):
        trace.export_picture(str(tmp_path / "b.gif"))
    with pytest.raises(ValueError):
        trace.export_template(str(tmp_path / "t.pdf"), paper="a3")
    with pytest.raises(ValueError, match="Could not write"):
        bench.export_parts_csv(str(tmp_path / "missing" / "parts.csv"))


def test_traces_in_threads_share_nothing(fold_path):
    # Tracing releases the interpreter lock; edits from other threads wait for it.
    import concurrent.futures

    bench = lumenfold.Bench.load(fold_path)
    expected = bench.trace().detector("Detector 1").figures["power_mW"]
    with concurrent.futures.ThreadPoolExecutor(4) as pool:
        powers = list(pool.map(lambda _: bench.trace().detector("Detector 1").figures["power_mW"], range(16)))
    assert powers == [expected] * 16

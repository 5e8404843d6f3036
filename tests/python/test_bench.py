import json
import math
import os
import re
import subprocess
import sys
import warnings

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


# field, value set, value stored (the file reader's repairs), the warning's text or None
REPAIRS = [
    ("angle", 540, 180.0, "Mirror 1.angle: 540 brought into range: 180"),
    ("angle", -180, 180.0, "Mirror 1.angle: -180 brought into range: 180"),
    ("angle", 44.05, 44.05, None),
    ("size", 0, 0.1, "Mirror 1.size: 0 brought into range: 0.1"),
    ("reflectivity", -0.5, 0.0, "Mirror 1.reflectivity: -0.5 brought into range: 0"),
    ("reflectivity", "97 %", 0.97, None),  # the panel's unit
    ("mShape", 3, 3, None),           # hyperbolic: the conic is pulled below -1 as well
    ("locked", True, True, None),
    ("x", float("nan"), 0.0, "Mirror 1.x: nan brought into range: 0"),
    ("name", "Fold", "Fold", None),
    ("type", 42, 8, "Mirror 1.type: 42 brought into range: 8"),  # a kind the file cannot name becomes a beam block
]


@pytest.mark.parametrize("field,value,stored,warning", REPAIRS)
def test_set_repairs_like_the_file_reader_and_says_so(fold_path, field, value, stored, warning):
    bench = lumenfold.Bench.load(fold_path)
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        assert bench.set("Mirror 1", field, value) == stored
    assert [str(w.message) for w in caught] == ([warning] if warning else [])
    assert all(w.category is UserWarning for w in caught)
    ref = "Fold" if field == "name" else "Mirror 1"
    assert bench.get(bench.id(ref), field) == stored


def test_strict_set_raises_and_changes_nothing(fold_path):
    bench = lumenfold.Bench.load(fold_path)
    before = bench.element("Mirror 1")
    with pytest.raises(ValueError, match="Mirror 1.size: 0 brought into range: 0.1"):
        bench.set("Mirror 1", "size", 0, strict=True)
    assert bench.element("Mirror 1") == before
    assert bench.set("Mirror 1", "size", 12.7, strict=True) == 12.7


def test_percentages_take_the_panels_unit_or_say_so(fold_path):
    # Guards reflectivity 97 (the panel shows 97 %) stored silently as 1.0.
    bench = lumenfold.Bench.load(fold_path)
    before = bench.get("Mirror 1", "reflectivity")
    with pytest.raises(ValueError, match=r'reflectivity is a fraction from 0 to 1.*pass 0.9 or "90 %"'):
        bench.set("Mirror 1", "reflectivity", 90)
    assert bench.get("Mirror 1", "reflectivity") == before
    assert bench.set("Mirror 1", "reflectivity", "90%") == 0.9
    with pytest.raises(ValueError, match="eff is a fraction"):
        bench.set("Mirror 1", "eff", [0.5, 30])


def test_set_matches_reading_the_same_key_from_a_file(fold_path):
    # A lens too thin at the rim is thickened by the same rule either way.
    bench = lumenfold.Bench.load(fold_path)
    with pytest.warns(UserWarning, match="Lens 1.thickness: 0.2 brought into range"):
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


def test_parts_csv_equals_the_command_lines(program, fold_path, tmp_path):
    bench = lumenfold.Bench.load(fold_path)
    bench.export_parts_csv(str(tmp_path / "parts.csv"))
    _cli(program, "export", fold_path, str(tmp_path / "cli.csv"))
    assert (tmp_path / "parts.csv").read_text() == (tmp_path / "cli.csv").read_text()
    with pytest.raises(ValueError, match="Could not write"):
        bench.export_parts_csv(str(tmp_path / "missing" / "parts.csv"))


def _pdf_info(path):
    out = subprocess.run(["pdfinfo", str(path)], check=True, capture_output=True, text=True).stdout
    return {k.strip(): v.strip() for k, v in (line.split(":", 1) for line in out.splitlines() if ":" in line)}


def _pdf_text(path):
    return subprocess.run(["pdftotext", "-layout", str(path), "-"], check=True, capture_output=True, text=True).stdout


def test_pictures_and_templates_from_python(program, fold_path, tmp_path):
    """A build with the program writes pictures and print templates from Python as the command line does."""
    assert lumenfold.has_picture_export
    sys.path.insert(0, os.path.join(os.environ.get("LF_SOURCE_DIR", ""), "tests", "e2e"))
    from png_pixels import PngImage

    trace = lumenfold.Bench.load(fold_path).trace()
    trace.export_picture(str(tmp_path / "paper.svg"))  # paper, as the command line's default for SVG
    trace.export_picture(str(tmp_path / "screen.svg"), style="screen")
    trace.export_picture(str(tmp_path / "screen.png"), pixels_per_mm=1)
    trace.export_picture(str(tmp_path / "bench.pdf"))
    trace.export_template(str(tmp_path / "template.pdf"), paper="letter")

    # A 24 x 18 in board is 609.6 x 457.2 mm; the picture adds 15 mm all round.
    for name in ("paper.svg", "screen.svg"):
        subprocess.run(["xmllint", "--noout", str(tmp_path / name)], check=True)
        assert 'width="639.6mm" height="487.2mm"' in (tmp_path / name).read_text(), name
        subprocess.run(["rsvg-convert", "-w", "640", "-h", "487", "-o", str(tmp_path / (name + ".png")),
                        str(tmp_path / name)], check=True)
    assert re.match(r"1813\.0[34] x 1381\.0[34] pts", _pdf_info(tmp_path / "bench.pdf")["Page size"])

    def px(mm_x, mm_y):  # bench mm to pixels at 1 px per mm, y up
        return int(round(15 + mm_x)), int(round(15 + 457.2 - mm_y))

    def farthest_from(im, rgb, at, r=2):  # the most unlike pixel near a point: a thin line shows in it
        x, y = px(*at)
        return max(sum(abs(a - b) for a, b in zip(im.rgb(x + dx, y + dy), rgb))
                   for dx in range(-r, r + 1) for dy in range(-r, r + 1))

    board_between_holes, laser_beam = (25.4, 25.4), (120, 100)
    for name, board in (("paper.svg.png", (255, 255, 255)), ("screen.svg.png", (0x25, 0x2B, 0x35)),
                        ("screen.png", (0x25, 0x2B, 0x35))):
        im = PngImage(str(tmp_path / name))
        assert (im.width, im.height) == (640, 487), name
        assert farthest_from(im, board, board_between_holes, r=0) <= 9, (name, "board")
        assert farthest_from(im, board, laser_beam) > 60, (name, "ray")

    # The template equals the command line's page for page.
    _cli(program, "export", fold_path, str(tmp_path / "cli.pdf"), "--template", "letter")
    info, cli_info = _pdf_info(tmp_path / "template.pdf"), _pdf_info(tmp_path / "cli.pdf")
    assert info["Page size"] == "612 x 792 pts (letter)"
    assert int(info["Pages"]) > 1 and info["Pages"] == cli_info["Pages"]
    text = _pdf_text(tmp_path / "template.pdf")
    assert "Row 1 of" in text and text == _pdf_text(tmp_path / "cli.pdf")

    for bad in (lambda: trace.export_picture(str(tmp_path / "b.gif")),
                lambda: trace.export_picture(str(tmp_path / "b.svg"), style="chalk"),
                lambda: trace.export_picture(str(tmp_path / "b.png"), pixels_per_mm=0),
                lambda: trace.export_template(str(tmp_path / "t.pdf"), paper="a3"),
                lambda: trace.export_template(str(tmp_path / "t.svg")),
                lambda: trace.export_picture(str(tmp_path / "missing" / "b.svg"))):
        with pytest.raises(ValueError):
            bad()


def test_traces_in_threads_share_nothing(fold_path):
    # Tracing releases the interpreter lock; edits from other threads wait for it.
    import concurrent.futures

    bench = lumenfold.Bench.load(fold_path)
    expected = bench.trace().detector("Detector 1").figures["power_mW"]
    with concurrent.futures.ThreadPoolExecutor(4) as pool:
        powers = list(pool.map(lambda _: bench.trace().detector("Detector 1").figures["power_mW"], range(16)))
    assert powers == [expected] * 16


def test_exports_let_other_threads_run(fold_path, tmp_path):
    # The interpreter lock is released while a picture is drawn: the main
    # thread runs before a long export ends, and exports side by side write
    # the same files as one alone.
    import concurrent.futures
    import threading
    import time

    if not lumenfold.has_picture_export:
        pytest.skip("this build has no picture export")
    trace = lumenfold.Bench.load(fold_path).trace()
    started, times = threading.Event(), {}

    def export():
        times["start"] = time.monotonic()
        started.set()
        trace.export_picture(str(tmp_path / "long.png"), pixels_per_mm=2)
        times["end"] = time.monotonic()

    worker = threading.Thread(target=export)
    worker.start()
    started.wait()
    first_tick = time.monotonic()
    worker.join()
    # Held through the export, the lock would keep this thread waiting until
    # the export returned.
    assert first_tick - times["start"] < 0.5 * (times["end"] - times["start"])

    # PNG, whose bytes depend on nothing but the picture (cairo numbers an
    # SVG's groups from a process-wide count).
    trace.export_picture(str(tmp_path / "alone.png"), pixels_per_mm=1)
    with concurrent.futures.ThreadPoolExecutor(4) as pool:
        list(pool.map(lambda k: trace.export_picture(str(tmp_path / f"side{k}.png"), pixels_per_mm=1), range(8)))
    alone = (tmp_path / "alone.png").read_bytes()
    assert all((tmp_path / f"side{k}.png").read_bytes() == alone for k in range(8))


def test_fields_of_a_kind_have_units_and_ranges():
    flat = {f["name"]: f for f in lumenfold.fields("Flat")}
    assert flat == {f["name"]: f for f in lumenfold.fields("Mirror")}
    assert "r1" not in flat and "wavelength" not in flat
    assert flat["x"]["unit"] == "mm" and flat["angle"]["unit"] == "deg" and flat["x"]["min"] is None
    assert flat["reflectivity"] == {"name": "reflectivity", "kind": "float", "unit": "fraction", "percent": True,
                                    "min": 0.0, "max": 1.0}
    # The mounts' sizes are ranged fields like any other.
    assert (flat["mountWidth"]["min"], flat["mountWidth"]["max"], flat["mountWidth"]["unit"]) == (1, 500, "mm")
    every = {f["name"] for f in lumenfold.fields()}
    assert set(flat) < every and {"r1", "wavelength", "mountOffset"} <= every
    with pytest.raises(KeyError):
        lumenfold.fields("Telescope")


def test_element_gives_the_fields_of_its_kind(fold_path):
    bench = lumenfold.Bench.load(fold_path)
    assert list(bench.element("Mirror 1")) == [f["name"] for f in lumenfold.fields("Mirror")]
    assert bench.element("Lens 1")["r1"] == bench.get("Lens 1", "r1")


# The panel's limits ("Bench & rays"), which scripts are held to as well.
SETTINGS = [
    ("max_interactions", 2, 200, int),
    ("drop_threshold", 0.00001, 0.2, float),
    ("segment_limit", 1, 100000000, int),
    ("beyond_board", 0, 2000, float),
]


@pytest.mark.parametrize("name,low,high,kind", SETTINGS)
def test_trace_settings_hold_to_the_panels_ranges(name, low, high, kind):
    bench = lumenfold.Bench()
    for value in (low, high):
        setattr(bench, name, value)
        assert getattr(bench, name) == value and type(getattr(bench, name)) is kind
    for outside in (low - 1 if kind is int else low - 1e-6, high * 1.5, float("nan")):
        with pytest.raises(ValueError, match=name + " runs from"):
            setattr(bench, name, outside)
    assert getattr(bench, name) == high
    assert "From" in getattr(lumenfold.Bench, name).__doc__


def test_every_property_has_a_docstring():
    for cls in (lumenfold.Bench, lumenfold.Trace, lumenfold.Reading, lumenfold.SweepTable):
        for name, attr in vars(cls).items():
            if isinstance(attr, property):
                assert attr.__doc__, f"{cls.__name__}.{name}"


def test_detectors_map_names_to_readings_and_beams_give_gaussian_figures(fold_path):
    trace = lumenfold.Bench.load(fold_path).trace()
    assert list(trace.detectors) == ["Detector 1"]
    reading = trace.detectors["Detector 1"]
    assert reading.name == "Detector 1" and reading.figures["power_mW"] > 0
    [beam] = trace.beams
    assert beam["name"] == "Source 1"
    zR = math.pi * beam["waistRadius_mm"] ** 2 / (beam["m2"] * beam["wavelength_nm"] * 1e-6)
    assert beam["rayleighRange_mm"] == pytest.approx(zR)
    assert beam == json.loads(trace.report_json())["lasers"][0]


def test_sample_the_tails_is_a_laser_field_written_only_when_on(fold_path):
    bench = lumenfold.Bench.load(fold_path)
    assert bench.get("Source 1", "tailRays") is False
    assert "tailRays" not in bench.text()
    emitted = bench.trace().budget["emitted_mW"]
    assert bench.set("Source 1", "tailRays", True) is True
    assert "\ntailRays=1\n" in bench.text()
    # The rays spread wider but share the laser's power as before.
    assert bench.trace().budget["emitted_mW"] == pytest.approx(emitted)
    assert "tailRays" in {f["name"] for f in lumenfold.fields("Laser")}


def test_bare_window_ghosts_in_the_budget():
    # A bare N-BK7 window square to a 632.8 nm laser: the front face reflects
    # R = ((n - 1)/(n + 1))^2, the back face R of the rest; the default AR
    # coating reflects nothing.
    bench = lumenfold.Bench()
    laser = bench.add("Laser", x=100, y=200)
    bench.set(laser, "rays", 1)
    window = bench.add("Meniscus", x=250, y=200)
    for field, value in (("r1", 1e7), ("r2", 1e7)):
        bench.set(window, field, value)
    assert bench.trace().budget["ghosts_mW"] == 0
    assert bench.get(window, "frontCoat") == 0
    bench.set(window, "frontCoat", 1)
    bench.set(window, "backCoat", 1)
    um2 = 0.6328**2
    B = (1.03961212, 0.231792344, 1.01046945)
    C = (0.00600069867, 0.0200179144, 103.560653)
    n = math.sqrt(1 + sum(b * um2 / (um2 - c) for b, c in zip(B, C)))
    R = ((n - 1) / (n + 1)) ** 2
    b = bench.trace().budget
    power = bench.get(laser, "power_mW")
    assert b["ghosts_mW"] == pytest.approx(power * (2 * R - R * R), rel=1e-9)
    assert b["emitted_mW"] == pytest.approx(b["onDetectors_mW"] + b["absorbed_mW"] + b["leftBench_mW"])
    # A fixed coating's reflectance is a fraction, as the panel's percent fields are.
    bench.set(window, "frontCoat", 2)
    bench.set(window, "frontCoatR", "1 %")
    assert bench.get(window, "frontCoatR") == pytest.approx(0.01)


def test_check_names_returns_into_the_laser_and_stray_beams_as_the_command_line(program, tmp_path):
    # A 5 mW laser through a bare window and on off the board: the front face
    # sends R back into the laser, the beam leaves the board heading 0°.
    bench = lumenfold.Bench()
    laser = bench.add("Laser", x=100, y=200)
    bench.set(laser, "rays", 1)
    bench.set(laser, "power_mW", 5)
    window = bench.add("Meniscus", x=250, y=200)
    for field, value in (("r1", 1e7), ("r2", 1e7), ("frontCoat", 1)):
        bench.set(window, field, value)
    findings = bench.check()
    n = 1.515  # near N-BK7 at 632.8 nm; R moves by under 1e-4 of itself per 1e-3 in n
    R = ((n - 1) / (n + 1)) ** 2
    [back] = [f for f in findings if f"returns into {laser} via {window} front face: " in f["text"]]
    assert back["lost_mW"] == pytest.approx(5 * R, rel=2e-3)
    [leaves] = [f for f in findings if f["kind"] == "stray_light" and "leaves the board" in f["text"]]
    assert leaves["heading_deg"] == pytest.approx(0, abs=1e-9)
    # What comes back passes the laser and leaves behind it, under the threshold.
    left = bench.trace().budget["leftBench_mW"]
    assert leaves["lost_mW"] == pytest.approx(left - back["lost_mW"], rel=1e-9)
    assert bench.check(stray_mW=10) == [f for f in findings if "leaves the board" not in f["text"]]
    with pytest.raises(ValueError, match="stray_mW"):
        bench.check(stray_mW=-1)
    path = tmp_path / "window.lfl"
    bench.save(str(path))
    cli = subprocess.run([program, "check", "--json", str(path)], capture_output=True, text=True, timeout=60)
    assert cli.returncode == 3
    assert json.loads(cli.stdout)["findings"] == findings

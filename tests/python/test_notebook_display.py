"""What a notebook shows of benches, traces and sweeps: pictures, tables, plots and pandas frames."""
import ast
import os
import re
import struct
import sys
import xml.etree.ElementTree as ET
from html.parser import HTMLParser

import numpy as np
import pytest

import lumenfold

needs_pictures = pytest.mark.skipif(not lumenfold.has_picture_export, reason="this build has no picture export")

# The largest picture shown, in CSS pixels, and the blank paper around the board, mm.
PAGE = (720, 540)
MARGIN_MM = 15


@pytest.fixture
def bench(fold_path):
    return lumenfold.Bench.load(fold_path)


class _Cells(HTMLParser):
    """The rows of an HTML page's tables, as tuples of cell texts."""

    def __init__(self, page):
        super().__init__()
        self.rows, self._row = [], None
        self.feed(page)

    def handle_starttag(self, tag, attrs):
        if tag == "tr":
            self._row = []
        elif tag in ("td", "th") and self._row is not None:
            self._row.append("")

    def handle_endtag(self, tag):
        if tag == "tr" and self._row is not None:
            self.rows.append(tuple(self._row))
            self._row = None

    def handle_data(self, data):
        if self._row:
            self._row[-1] += data


@needs_pictures
@pytest.mark.parametrize("board", [(24, 18), (12, 36), (60, 12)])
def test_svg_draws_the_board_in_millimetres_no_larger_than_a_page(board):
    svg = lumenfold.Bench(*board)._repr_svg_()
    root = ET.fromstring(svg)
    assert root.tag == "{http://www.w3.org/2000/svg}svg"
    _, _, w_mm, h_mm = map(float, root.get("viewBox").split())
    assert (w_mm, h_mm) == pytest.approx((board[0] * 25.4 + 2 * MARGIN_MM, board[1] * 25.4 + 2 * MARGIN_MM))
    w_px, h_px = (float(root.get(a).removesuffix("px")) for a in ("width", "height"))
    # Filling the page one way, in proportion.
    assert w_px <= PAGE[0] and h_px <= PAGE[1]
    assert max(w_px / PAGE[0], h_px / PAGE[1]) == pytest.approx(1, abs=1e-3)
    assert w_px / h_px == pytest.approx(w_mm / h_mm, rel=1e-3)


@needs_pictures
def test_bench_and_trace_draw_the_same_rays_as_svg_and_png(bench):
    trace = bench.trace()
    # cairo numbers its surfaces afresh in each picture.
    assert re.sub(r"surface\d+", "", bench._repr_svg_()) == re.sub(r"surface\d+", "", trace._repr_svg_())
    png = bench._repr_png_()
    assert png == trace._repr_png_() and png.startswith(b"\x89PNG\r\n\x1a\n")
    width, height = struct.unpack(">II", png[16:24])
    assert width <= PAGE[0] and height <= PAGE[1] and max(width / PAGE[0], height / PAGE[1]) > 0.99
    # The rays are drawn: the bench without its source draws less.
    dark = lumenfold.Bench.from_text(bench.text())
    dark.remove("Source 1")
    assert len(dark._repr_svg_()) < len(trace._repr_svg_())


def test_html_lists_the_budget_and_each_figure_with_its_unit(bench):
    trace = bench.trace()
    rows = _Cells(trace._repr_html_()).rows
    shown = {r for r in rows if len(r) == 3}
    budget = trace.budget
    for key in ("emitted_mW", "onDetectors_mW", "absorbed_mW", "leftBench_mW"):
        assert (key, format(budget[key], ".6g"), "mW") in shown, key
    assert ("sourceRays", str(budget["sourceRays"]), "") in shown
    assert ("Detector 1",) in rows
    figures, units = trace.detector("Detector 1").figures, lumenfold.figure_units()
    assert ("power_mW", format(figures["power_mW"], ".6g"), "mW") in shown
    assert ("fwhm_mm", format(figures["fwhm_mm"], ".6g"), "mm") in shown
    assert {name for name, _, _ in shown} >= set(units)
    assert units["power_mW"] == "mW" and units["rays"] == ""
    # A reading alone shows the same rows.
    alone = {r for r in _Cells(trace.detector("Detector 1")._repr_html_()).rows if len(r) == 3}
    assert alone <= shown and {name for name, _, _ in alone} >= set(units)
    if lumenfold.has_picture_export:
        assert "data:image/svg+xml;base64," in trace._repr_html_()


def test_detector_plot_draws_profile_and_spectrum_with_units(bench):
    matplotlib = pytest.importorskip("matplotlib")
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    reading = bench.trace().detector("Detector 1")
    fig = reading.plot()
    profile, spectrum = fig.axes
    assert (profile.get_xlabel(), profile.get_ylabel()) == ("Position across the detector (mm)",
                                                           "Power per cell (mW)")
    assert (spectrum.get_xlabel(), spectrum.get_ylabel()) == ("Wavelength (nm)", "Power per bin (mW)")
    np.testing.assert_array_equal(profile.lines[0].get_ydata(), reading.profile)
    np.testing.assert_array_equal(spectrum.lines[0].get_xdata(), reading.wavelengths)
    # On axes of one's own: one Axes takes the profile alone.
    own, ax = plt.subplots()
    assert reading.plot(ax=ax) is own and len(own.axes) == 1 and ax.get_xlabel()
    plt.close("all")


def test_sweep_plot_and_frame_carry_the_columns_and_their_units(bench):
    matplotlib = pytest.importorskip("matplotlib")
    pandas = pytest.importorskip("pandas")
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    table = bench.sweep(["Mirror 1.angle=134:136:0.5"])
    fig = table.plot("Mirror 1.angle", ["Detector 1.power_mW", "Detector 1.centroid_mm"])
    ax = fig.axes[0]
    assert ax.get_xlabel() == "Mirror 1.angle (deg)"
    assert ax.get_ylabel() == "Detector 1.power_mW, Detector 1.centroid_mm"
    np.testing.assert_array_equal(ax.lines[0].get_xdata(), table["Mirror 1.angle"])
    np.testing.assert_array_equal(ax.lines[1].get_ydata(), table["Detector 1.centroid_mm"])
    plt.close("all")

    frame = table.to_pandas()
    assert isinstance(frame, pandas.DataFrame) and list(frame.columns) == table.columns
    np.testing.assert_array_equal(frame.to_numpy(), table.data)
    rows = _Cells(table._repr_html_()).rows
    assert rows[0][1] == "Mirror 1.angle (deg)" and len(rows) == len(table) + 1


def test_tolerance_histograms_count_every_run_under_labelled_axes(bench):
    matplotlib = pytest.importorskip("matplotlib")
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    table = bench.tolerance(["Mirror*.angle=0.5mrad"], runs=50, seed=1)
    fig = table.hist(["Detector 1.power_mW", "Detector 1.centroid_mm"], bins=10)
    power, centroid = fig.axes
    assert (centroid.get_xlabel(), centroid.get_ylabel()) == ("Detector 1.centroid_mm", "Runs")
    lit = np.count_nonzero(~np.isnan(table["Detector 1.centroid_mm"]))
    assert sum(p.get_height() for p in centroid.patches) == lit
    assert sum(p.get_height() for p in power.patches) == len(table)
    plt.close("all")


def test_figures_frame_has_a_row_per_detector(bench):
    pandas = pytest.importorskip("pandas")
    bench.add("Detector", x=300, y=300, angle=-90)
    trace = bench.trace()
    frame = trace.figures_frame()
    assert list(frame.index) == list(trace.detectors) == ["Detector 1", "Detector 2"]
    for name, reading in trace.detectors.items():
        row = frame.loc[name].to_dict()
        assert row.keys() == reading.figures.keys()
        for key, value in reading.figures.items():
            assert row[key] == value or (value != value and row[key] != row[key]), (name, key)
    assert isinstance(frame, pandas.DataFrame)


@pytest.mark.parametrize("absent, call, words", [
    ("pandas", lambda t, s: s.to_pandas(), "SweepTable.to_pandas needs pandas"),
    ("pandas", lambda t, s: t.figures_frame(), "Trace.figures_frame needs pandas"),
    ("matplotlib", lambda t, s: t.detector("Detector 1").plot(), "Reading.plot needs matplotlib"),
    ("matplotlib", lambda t, s: s.plot("point", "Detector 1.power_mW"), "SweepTable.plot needs matplotlib"),
])
def test_missing_library_is_named(bench, monkeypatch, absent, call, words):
    for name in list(sys.modules):
        if name == absent or name.startswith(absent + "."):
            monkeypatch.delitem(sys.modules, name)
    monkeypatch.setitem(sys.modules, absent, None)  # import fails as when not installed
    table = bench.sweep(["Mirror 1.angle=135:136:1"])
    with pytest.raises(ImportError, match=words + r" \(Debian: python3-" + absent):
        call(bench.trace(), table)


def _stub_names(node):
    """Names a stub body declares: functions, properties and annotated attributes."""
    names = set()
    for item in node.body:
        if isinstance(item, (ast.FunctionDef, ast.ClassDef)):
            names.add(item.name)
        elif isinstance(item, ast.AnnAssign):
            names.add(item.target.id)
    return names


# Pickling's and Python's own, which editors know without stubs; pybind11
# gives every class an __init__, constructible or not.
_UNSTUBBED = {"__doc__", "__module__", "__getstate__", "__setstate__", "__dict__", "__weakref__", "__init__"}


def test_stubs_name_everything_the_module_has():
    stub = ast.parse(open(os.path.join(os.path.dirname(lumenfold.__file__), "lumenfold.pyi")).read())
    module_names = _stub_names(stub)
    public = {n for n in dir(lumenfold) if not n.startswith("__")} | {"__version__"}
    assert public == {n for n in module_names if not n.startswith("_")} | {"__version__"}
    classes = {c.name: c for c in stub.body if isinstance(c, ast.ClassDef)}
    for name, node in classes.items():
        cls = getattr(lumenfold, name)
        base = dir(cls.__mro__[1])
        own = {n for n in dir(cls) if n not in base or n in vars(cls)} - _UNSTUBBED
        stubbed = _stub_names(node)
        assert own - stubbed == set(), name
        assert stubbed - set(dir(cls)) == set(), name

"""The tour notebook in docs/notebooks runs from top to bottom without an error."""
import os

import pytest

SOURCE = os.environ.get("LF_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))


def test_bench_tour_runs_clean(tmp_path):
    nbformat = pytest.importorskip("nbformat")
    nbclient = pytest.importorskip("nbclient")
    for needed in ("ipykernel", "matplotlib", "pandas", "scipy"):
        pytest.importorskip(needed)
    notebook = nbformat.read(os.path.join(SOURCE, "docs", "notebooks", "bench_tour.ipynb"), as_version=4)
    # The kernel inherits PYTHONPATH, so it finds the module built beside the tests.
    nbclient.NotebookClient(notebook, timeout=120, kernel_name="python3",
                            resources={"metadata": {"path": str(tmp_path)}}).execute()
    outputs = [o for cell in notebook.cells if cell.cell_type == "code" for o in cell.outputs]
    assert not [o for o in outputs if o.output_type == "error"]
    # matplotlib may say on stderr that it builds its font cache; the module's own warnings must not show.
    assert not [o for o in outputs if o.get("name") == "stderr" and "Warning" in o.text], "the tour warns"
    shown = {kind for o in outputs for kind in o.get("data", {})}
    assert {"text/html", "image/png"} <= shown  # the trace and its tables, the plots
    if pytest.importorskip("lumenfold").has_picture_export:
        assert "image/svg+xml" in shown

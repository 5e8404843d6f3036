"""The README's SciPy example runs and finds more power than it started with."""
import os
import re
import subprocess
import sys

import pytest

SOURCE = os.environ.get("LF_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))


def python_block_after(heading):
    text = open(os.path.join(SOURCE, "README.md"), encoding="utf-8").read()
    section = text.split(heading, 1)[1]
    return re.search(r"```python\n(.*?)```", section, re.S).group(1)


def test_scipy_optimisation_snippet_improves_the_coupling():
    pytest.importorskip("scipy")
    code = python_block_after("### Optimising with SciPy")
    code += "\nassert -best.fun > -lost_power(start) and best.success\n"
    run = subprocess.run([sys.executable, "-c", code], cwd=SOURCE, capture_output=True, text=True, timeout=120)
    assert run.returncode == 0, run.stderr
    assert "angles" in run.stdout


def test_first_python_example_runs(tmp_path):
    # Every call the README shows exists and takes the arguments it shows.
    lumenfold = pytest.importorskip("lumenfold")
    if not lumenfold.has_picture_export:
        pytest.skip("this build has no picture export")
    code = python_block_after("## Python").replace('"tests/data/', '"' + os.path.join(SOURCE, "tests", "data") + "/")
    run = subprocess.run([sys.executable, "-W", "error", "-c", code], cwd=tmp_path, capture_output=True, text=True,
                         timeout=120)
    assert run.returncode == 0, run.stderr
    assert (tmp_path / "changed.lfl").exists()

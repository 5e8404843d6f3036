import os
import shutil

import pytest

DATA = os.environ.get("LF_TEST_DATA", os.path.join(os.path.dirname(__file__), "..", "data"))


@pytest.fixture
def fold_path():
    """Laser, two fold mirrors, a lens and a 3 mm detector: power depends on both mirror angles."""
    return os.path.join(DATA, "two_mirror_fold.lfl")


@pytest.fixture
def program():
    """The command-line program, or a skip when this build has none."""
    path = os.environ.get("LF_PROGRAM") or shutil.which("lumenfold")
    if not path:
        pytest.skip("the lumenfold program is not built")
    return path

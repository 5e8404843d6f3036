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


@pytest.fixture
def on_local_cluster():
    """Runs fn(bench, i) for each of `shards` shards on a two-process Dask cluster on loopback; the results in order."""
    distributed = pytest.importorskip("distributed")

    def run(fn, bench, shards):
        cluster = distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, host="127.0.0.1",
                                           dashboard_address=None, protocol="tcp")
        try:
            with distributed.Client(cluster, timeout=60) as client:
                return client.gather(client.map(fn, [bench] * shards, range(shards), pure=False))
        finally:
            cluster.close(timeout=30)

    return run

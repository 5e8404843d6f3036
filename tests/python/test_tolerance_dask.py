"""Tolerance runs spread over a local Dask cluster give exactly the single-process table."""
import numpy as np
import pytest

import lumenfold

distributed = pytest.importorskip("distributed")

TOL = ["Mirror*.angle=0.5mrad", "*.y=0.1mm"]
RUNS = 200
SHARDS = 5


def test_local_cluster_equals_single_process(fold_path):
    # Defined here so that it travels to the workers by value, not by module name.
    def run_shard(bench, index):
        return bench.tolerance(TOL, runs=RUNS, seed=7, shard=(index, SHARDS), threads=1).data

    bench = lumenfold.Bench.load(fold_path)
    single = bench.tolerance(TOL, runs=RUNS, seed=7)
    cluster = distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, host="127.0.0.1",
                                       dashboard_address=None, protocol="tcp")
    try:
        with distributed.Client(cluster, timeout=60) as client:
            futures = client.map(run_shard, [bench] * SHARDS, range(SHARDS), pure=False)
            parts = client.gather(futures)
    finally:
        cluster.close(timeout=30)
    np.testing.assert_array_equal(np.vstack(parts), single.data)

"""Tolerance runs spread over a local Dask cluster give exactly the single-process table."""
import numpy as np

import lumenfold

TOL = ["Mirror*.angle=0.5mrad", "*.y=0.1mm"]
RUNS = 200
SHARDS = 5


def test_local_cluster_equals_single_process(fold_path, on_local_cluster):
    # Defined here so that it travels to the workers by value, not by module name.
    def run_shard(bench, index):
        return bench.tolerance(TOL, runs=RUNS, seed=7, shard=(index, SHARDS), threads=1).data

    bench = lumenfold.Bench.load(fold_path)
    single = bench.tolerance(TOL, runs=RUNS, seed=7)
    parts = on_local_cluster(run_shard, bench, SHARDS)
    np.testing.assert_array_equal(np.vstack(parts), single.data)

"""A sweep spread over a local Dask cluster gives exactly the single-process table."""
import numpy as np

import lumenfold

VARY = ["Mirror 1.angle=134:136:0.25", "Mirror 2.angle=-45.5:-44.5:0.5"]
SHARDS = 6


def test_local_cluster_equals_single_process(fold_path, on_local_cluster):
    # Defined here so that it travels to the workers by value, not by module name.
    def run_shard(bench, index):
        return bench.sweep(VARY, shard=(index, SHARDS), threads=1).data

    bench = lumenfold.Bench.load(fold_path)
    single = bench.sweep(VARY).data
    parts = on_local_cluster(run_shard, bench, SHARDS)
    np.testing.assert_array_equal(np.vstack(parts), single)

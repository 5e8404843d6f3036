"""A 100 000-point sweep through Dask's distributed scheduler.

Each task runs one shard of the grid with `Bench.sweep(..., shard=(i, N))`;
the shards' tables join, in order, into exactly the table of a single-process
run. Run it from the source folder with the module on the path:

    PYTHONPATH=build/python python3 docs/dask_sweep.py                     # a local cluster
    PYTHONPATH=build/python python3 docs/dask_sweep.py tcp://scheduler:8786 # an existing one

Workers on other machines need the module too (`cmake --install` on each, or
a shared PYTHONPATH); the bench travels to them pickled, as layout text.
"""
import sys

import numpy as np
from distributed import Client, LocalCluster

import lumenfold

# 400 x 250 = 100 000 points: both fold mirrors over half a degree each.
VARY = ["Mirror 1.angle=134.75:135.24875:0.00125", "Mirror 2.angle=-45.25:-44.752:0.002"]
SHARDS = 100  # a thousand points per task


def run_shard(bench, index):
    # One core per task: the scheduler spreads the tasks over the cores.
    return bench.sweep(VARY, shard=(index, SHARDS), threads=1)


def main():
    bench = lumenfold.Bench.load("tests/data/two_mirror_fold.lfl")
    if len(sys.argv) > 1:
        client = Client(sys.argv[1])
    else:
        # Loopback only: nothing listens beyond this machine.
        client = Client(LocalCluster(host="127.0.0.1", dashboard_address=None, processes=True))
    with client:
        futures = client.map(run_shard, [bench] * SHARDS, range(SHARDS), pure=False)
        table = lumenfold.SweepTable.concat(client.gather(futures))
    print(len(table), "points of", table.grid_points)
    power = table["Detector 1.power_mW"]
    best = int(np.argmax(power))
    print("most power %.6g mW at Mirror 1 %.5f deg, Mirror 2 %.5f deg"
          % (power[best], table["Mirror 1.angle"][best], table["Mirror 2.angle"][best]))
    with open("sweep.csv", "w") as f:
        f.write(table.csv())


if __name__ == "__main__":
    main()

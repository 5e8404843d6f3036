import subprocess

import numpy as np
import pytest

import lumenfold

VARY = ["Mirror 1.angle=134:136:0.5", "Mirror 2.angle=-46:-44:1"]


def test_grid_order_values_and_columns(fold_path):
    table = lumenfold.Bench.load(fold_path).sweep(VARY)
    assert len(table) == table.grid_points == 15
    assert table.columns[:3] == ["point", "Mirror 1.angle", "Mirror 2.angle"]
    assert "Detector 1.power_mW" in table.columns and "Detector 1.fwhm_mm" in table.columns
    # Nested loops, the first axis slowest; both ends included, on exact decimals.
    np.testing.assert_array_equal(table["point"], np.arange(15))
    np.testing.assert_array_equal(table["Mirror 1.angle"], np.repeat([134, 134.5, 135, 135.5, 136], 3))
    np.testing.assert_array_equal(table["Mirror 2.angle"], np.tile([-46, -45, -44], 5))


def test_table_equals_separate_traces(fold_path):
    bench = lumenfold.Bench.load(fold_path)
    table = bench.sweep(VARY, threads=2)
    figures = [c.split(".", 1)[1] for c in table.columns[3:]]
    for row in table.data:
        point = lumenfold.Bench.load(fold_path)
        point.set("Mirror 1", "angle", row[1])
        point.set("Mirror 2", "angle", row[2])
        reading = point.trace().detector("Detector 1").figures
        np.testing.assert_array_equal(row[3:], [reading[f] for f in figures])
    # The bench itself is left as it was.
    assert bench.get("Mirror 1", "angle") == 135


def test_shards_concatenate_to_the_whole(fold_path):
    bench = lumenfold.Bench.load(fold_path)
    whole = bench.sweep(VARY)
    for count in (1, 4, 15, 20):
        shards = [bench.sweep(VARY, shard=(i, count)) for i in range(count)]
        joined = lumenfold.SweepTable.concat(shards)
        np.testing.assert_array_equal(joined.data, whole.data)
        assert "".join(s.csv() for s in shards) == whole.csv()
    with pytest.raises(ValueError, match="out of order"):
        lumenfold.SweepTable.concat([shards[1], shards[0]])


@pytest.mark.parametrize("vary,shard,message", [
    (["Mirror 9.angle=1:2:1"], None, "no element"),
    (["Mirror 1.colour=1:2:1"], None, "no element field"),
    (["Mirror 1.name=1:2:1"], None, "not a number"),
    (["Mirror 1.angle=1:2:0"], None, "step cannot be 0"),
    (["Mirror 1.angle=2:1:0.5"], None, "leads away"),
    (["Source 1.rays=1:5:0.5"], None, "whole numbers"),
    (["Mirror 1.angle=1:2:1", "Mirror 1.angle=3"], None, "varied twice"),
    (["Mirror 1.angle"], None, "Name.field=start:stop:step"),
    (["Mirror 1.angle=1:2:1"], "3/3", "does not exist"),
    (["Mirror 1.angle=1:2:1"], "1/0", "i/N"),
    ([], None, "at least one"),
])
def test_bad_sweeps_raise(fold_path, vary, shard, message):
    with pytest.raises(ValueError, match=message):
        lumenfold.Bench.load(fold_path).sweep(vary, shard=shard)


def test_command_line_shards_concatenate_to_its_whole_run(program, fold_path, tmp_path):
    args = [a for v in VARY for a in ("--vary", v)]

    def run(out, *extra):
        subprocess.run([program, "sweep", fold_path, *args, "--out", str(out), *extra],
                       check=True, capture_output=True, timeout=120)
        return out.read_text()

    whole = run(tmp_path / "whole.csv")
    parts = "".join(run(tmp_path / f"part{i}.csv", "--shard", f"{i}/4") for i in range(4))
    assert parts == whole
    assert whole == lumenfold.Bench.load(fold_path).sweep(VARY).csv()
    # JSON shards' rows concatenate the same way.
    import json
    rows = [r for i in range(4) for r in json.loads(run(tmp_path / f"part{i}.json", "--shard", f"{i}/4"))["rows"]]
    assert rows == json.loads(run(tmp_path / "whole.json"))["rows"]


def test_out_of_range_grid_values_are_stored_rows_and_said_once(program, fold_path, tmp_path):
    # Guards rows that recorded the value asked for: 100 nm, below the range,
    # is traced as 200 nm, so its row must say 200 and someone must be told.
    vary = ["Source 1.wavelength=100:300:100"]
    line = "Source 1.wavelength: 100 brought into range: 200"
    bench = lumenfold.Bench.load(fold_path)
    with pytest.warns(UserWarning) as caught:
        table = bench.sweep(vary)
    assert [str(w.message) for w in caught] == [line]
    np.testing.assert_array_equal(table["Source 1.wavelength"], [200, 200, 300])
    stored = lumenfold.Bench.load(fold_path)
    stored.set("Source 1", "wavelength", 200)
    assert table["Detector 1.power_mW"][0] == stored.trace().detector("Detector 1").figures["power_mW"]
    with pytest.raises(ValueError, match=line):
        bench.sweep(vary, strict=True)

    run = subprocess.run([program, "sweep", fold_path, "--vary", vary[0]], capture_output=True, text=True,
                         timeout=120)
    assert run.returncode == 0 and run.stderr == line + "\n"
    assert run.stdout == table.csv()
    strict = subprocess.run([program, "sweep", fold_path, "--vary", vary[0], "--strict",
                             "--out", str(tmp_path / "s.csv")], capture_output=True, text=True, timeout=120)
    assert strict.returncode == 1 and line in strict.stderr and "--strict" in strict.stderr
    assert not (tmp_path / "s.csv").exists()

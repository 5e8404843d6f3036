"""What leaves for the workshop, from the command line: the DXF drawing read
back with ezdxf (its layers with their colours, a post's circle on its hole,
the board's outline at its size), and the check that refuses hardware no
standard post sets at beam height."""
import os
import subprocess

import pytest


# A 1 in mirror facing +x whose post (8 mm behind the optic) stands on the
# hole of column 5, row 4 of a 24 x 18 in board: (114.3, 88.9) mm.
BENCH = """LUMENFOLD 1
board 24 18
[element]
id=1
type=1
name=Fold mirror
x=122.3
y=88.9
angle=0
size=25.4
[end]
"""

LAYERS = ["BOARD", "HOLES", "OPTICS", "MOUNTS", "POSTS", "BEAMS", "LABELS"]


@pytest.fixture
def drawing(program, tmp_path):
    ezdxf = pytest.importorskip("ezdxf")
    layout = tmp_path / "bench.lfl"
    layout.write_text(BENCH)
    out = tmp_path / "bench.dxf"
    run = subprocess.run([program, "export", str(layout), str(out)], capture_output=True, text=True)
    assert run.returncode == 0, run.stderr
    return ezdxf.readfile(str(out))


def test_layers_are_declared_with_colours(drawing):
    declared = {layer.dxf.name: layer.dxf.color for layer in drawing.layers}
    for name in LAYERS:
        assert name in declared, name
        assert 1 <= declared[name] <= 255, name


def test_post_circle_stands_on_its_hole(drawing):
    msp = drawing.modelspace()
    posts = msp.query('CIRCLE[layer=="POSTS"]')
    assert len(posts) == 1
    centre = posts[0].dxf.center
    assert abs(centre.x - 114.3) < 0.01 and abs(centre.y - 88.9) < 0.01
    holes = [c.dxf.center for c in msp.query('CIRCLE[layer=="HOLES"]')]
    assert len(holes) == 24 * 18
    assert min(((h.x - centre.x) ** 2 + (h.y - centre.y) ** 2) ** 0.5 for h in holes) < 0.01
    labels = [t.dxf.text for t in msp.query('TEXT[layer=="LABELS"]')]
    assert "Fold mirror" in labels and "(5, 4)" in labels


def test_board_outline_is_the_board_in_mm(drawing):
    xs, ys = [], []
    for line in drawing.modelspace().query('LINE[layer=="BOARD"]'):
        xs += [line.dxf.start.x, line.dxf.end.x]
        ys += [line.dxf.start.y, line.dxf.end.y]
    assert min(xs) == pytest.approx(0) and max(xs) == pytest.approx(24 * 25.4)
    assert min(ys) == pytest.approx(0) and max(ys) == pytest.approx(18 * 25.4)


def test_names_past_ascii_survive(program, tmp_path):
    ezdxf = pytest.importorskip("ezdxf")
    layout = tmp_path / "bench.lfl"
    layout.write_text(BENCH.replace("Fold mirror", "λ/2 plate at 22.5°"), encoding="utf-8")
    out = tmp_path / "bench.dxf"
    subprocess.run([program, "export", str(layout), str(out)], check=True)
    # Kept as the format's \U+XXXX escapes, which every reader decodes.
    from ezdxf.lldxf.encoding import decode_dxf_unicode

    labels = [decode_dxf_unicode(t.dxf.text) for t in ezdxf.readfile(str(out)).modelspace().query("TEXT")]
    assert "λ/2 plate at 22.5°" in labels


def test_check_exits_3_on_a_mount_too_tall(program, tmp_path):
    # A 150 mm mirror's kinematic mount stands 86 mm to its centre: no post sets it at 75 mm.
    layout = tmp_path / "tall.lfl"
    layout.write_text(BENCH.replace("board 24 18\n", "board 24 18\nboardGrid metric\n").replace("size=25.4", "size=150"))
    run = subprocess.run([program, "check", str(layout)], capture_output=True, text=True)
    assert run.returncode == 3, run.stdout + run.stderr
    assert "Fold mirror: mount too tall for beam height 75 mm: needs a post of \u221211 mm" in run.stdout
    bom = tmp_path / "bom.csv"
    subprocess.run([program, "export", str(layout), str(bom), "--bom"], check=True)
    assert "Does not fit: mount too tall for beam height 75 mm" in bom.read_text(encoding="utf-8")
    # The same mirror at 1 in stands at beam height: nothing to report.
    layout.write_text(BENCH.replace("board 24 18\n", "board 24 18\nboardGrid metric\n"))
    run = subprocess.run([program, "check", str(layout)], capture_output=True, text=True)
    assert run.returncode == 0, run.stdout

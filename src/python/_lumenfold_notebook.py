"""Plots, pandas tables and notebook display for the lumenfold module.

The module's methods call these; matplotlib and pandas are imported only when
a plot or a table is asked for, so the module needs neither.
"""
import base64
import html
import importlib

import lumenfold
import numpy as np


def _need(module, package, what):
    try:
        return importlib.import_module(module)
    except ImportError as e:
        raise ImportError(f"{what} needs {package} (Debian: python3-{package}; pip: {package})") from e


def _pyplot(what):
    _need("matplotlib", "matplotlib", what)
    return importlib.import_module("matplotlib.pyplot")


def _pandas(what):
    return _need("pandas", "pandas", what)


def _unit(column):
    """The unit of a sweep column ("Mirror 1.angle", "Detector 1.power_mW"), or ""."""
    key = column.rsplit(".", 1)[-1]
    figures = lumenfold.figure_units()
    if key in figures:
        return figures[key]
    for f in lumenfold.fields():
        if f["name"] == key:
            return f["unit"] or ""
    return ""


def _axis_label(column):
    # Figure columns carry their unit in their names already.
    unit = _unit(column)
    return column if not unit or column.endswith("_" + unit) else f"{column} ({unit})"


def plot_reading(reading, ax=None):
    if ax is None:
        fig, (profile_ax, spectrum_ax) = _pyplot("Reading.plot").subplots(1, 2, figsize=(10, 3.5), layout="constrained")
    else:
        axes = list(ax) if isinstance(ax, (list, tuple)) else [ax]
        profile_ax, spectrum_ax = axes[0], axes[1] if len(axes) > 1 else None
        fig = profile_ax.figure
    profile_ax.step(reading.positions, reading.profile, where="mid", color="#F6741E")
    profile_ax.set(title=f"{reading.name}: profile", xlabel="Position across the detector (mm)",
                   ylabel="Power per cell (mW)")
    if spectrum_ax is not None:
        spectrum_ax.step(reading.wavelengths, reading.spectrum, where="mid", color="#3060C0")
        spectrum_ax.set(title=f"{reading.name}: spectrum", xlabel="Wavelength (nm)", ylabel="Power per bin (mW)")
    return fig


def plot_sweep(table, x, y, ax=None):
    ys = [y] if isinstance(y, str) else list(y)
    if ax is None:
        fig, ax = _pyplot("SweepTable.plot").subplots(figsize=(6, 4), layout="constrained")
    else:
        fig = ax.figure
    xs = table[x]
    for name in ys:
        ax.plot(xs, table[name], marker=".", label=name)
    ax.set_xlabel(_axis_label(x))
    ax.set_ylabel(_axis_label(ys[0]) if len(ys) == 1 else ", ".join(_axis_label(n) for n in ys))
    if len(ys) > 1:
        ax.legend()
    return fig


def plot_histograms(table, columns, bins=40, ax=None):
    names = [columns] if isinstance(columns, str) else list(columns)
    if ax is None:
        fig, axes = _pyplot("SweepTable.hist").subplots(1, len(names), figsize=(4.5 * len(names), 3.5),
                                                          layout="constrained", squeeze=False)
        axes = list(axes[0])
    else:
        axes = list(ax) if isinstance(ax, (list, tuple)) else [ax]
        fig = axes[0].figure
    for name, axis in zip(names, axes):
        values = table[name]
        # A run whose detector went dark reads NaN: it is counted in the title, not drawn.
        shown = values[~np.isnan(values)]
        axis.hist(shown, bins=bins, color="#F6741E")
        axis.set(xlabel=_axis_label(name), ylabel="Runs",
                 title=f"{len(shown)} of {len(values)} runs" if len(shown) < len(values) else f"{len(values)} runs")
    return fig


def sweep_frame(table):
    return _pandas("SweepTable.to_pandas").DataFrame(table.data, columns=table.columns)


def figures_frame(trace):
    pandas = _pandas("Trace.figures_frame")
    readings = trace.detectors
    rows = [readings[name].figures for name in readings]
    return pandas.DataFrame(rows, index=pandas.Index(list(readings), name="detector"))


def _number(value):
    if isinstance(value, float):
        return format(value, ".6g")
    return html.escape(str(value))


def _rows(pairs, units):
    return "".join(f"<tr><td style='text-align:left'>{html.escape(k)}</td>"
                   f"<td style='text-align:right'>{_number(v)}</td><td style='text-align:left'>"
                   f"{html.escape(units.get(k, ''))}</td></tr>" for k, v in pairs)


def _heading(text):
    return f"<tr><th colspan='3' style='text-align:left'>{html.escape(text)}</th></tr>"


def _budget_units(budget):
    # The budget's keys carry their unit after the underscore, as the figures' names do.
    return {k: k.rsplit("_", 1)[1] for k in budget if "_" in k}


def reading_html(reading):
    return f"<table>{_heading(reading.name)}{_rows(reading.figures.items(), lumenfold.figure_units())}</table>"


def trace_html(trace):
    budget = trace.budget
    table = _heading("Power budget") + _rows(budget.items(), _budget_units(budget))
    units = lumenfold.figure_units()
    readings = trace.detectors
    for name in readings:
        table += _heading(name) + _rows(readings[name].figures.items(), units)
    table = f"<table>{table}</table>"
    svg = trace._repr_svg_()
    if svg is None:
        return table
    # As an image, so that the picture's ids meet no other picture's on the page.
    picture = "<img src='data:image/svg+xml;base64," + base64.b64encode(svg.encode()).decode() + "'/>"
    side_by_side = "display:flex;flex-wrap:wrap;gap:1.5em;align-items:flex-start"
    return f"<div style='{side_by_side}'><div>{picture}</div>{table}</div>"


def sweep_html(table, shown=10):
    columns = table.columns
    n = len(table)
    rows = list(range(n)) if n <= 2 * shown else list(range(shown)) + [None] + list(range(n - shown, n))
    data = table.data
    head = "".join(f"<th>{html.escape(_axis_label(c))}</th>" for c in columns)
    body = ""
    for r in rows:
        cells = ["&hellip;"] * len(columns) if r is None else [_number(float(v)) for v in data[r]]
        body += "<tr>" + "".join(f"<td>{c}</td>" for c in cells) + "</tr>"
    return f"<table><tr>{head}</tr>{body}</table><p>{n} rows of {table.grid_points} grid points</p>"

#pragma once
#include <imgui.h>

#include "core/analysis/detector.h"

// The plots of a detector window, each drawn at the cursor and reserving its
// space. w is the plot width in pixels, s the interface scale.

// The sensor cells shown in one screen column of a plot w pixels wide.
struct CellSpan {
    int first = 0;
    int last = 0;
};
CellSpan columnCells(int column, float w, int cells);

// Height of a spectrum column, 0..1, for a density k on a scale: linear, or
// four decades on a logarithmic axis.
float spectrumHeight(double k, double scale, bool logAxis);

// Colour picture of the light on the sensor; colMax is the value shown at full brightness.
void sensorPicture(const lf::DetStats& st, float w, float colMax, float s);

// Irradiance profile; profMax is the cell power at the top of the plot, cellMm
// the width of a cell, so that its value axis reads power per inch or mm.
void profilePlot(const lf::DetStats& st, float w, float profMax, double cellMm, bool inches, float s, ImFont* font);

// Received spectrum, a continuum as one smoothed curve and narrow lines as
// lines; scale is the spectral density (mW per nm) at the top.
void spectrumPlot(const lf::DetStats& st, float w, double scale, bool logAxis, float s, ImFont* font);

// Wavelength ticks from a (left) to b (right) nm under a plot, in the given font.
void wavelengthScale(double a, double b, float w, ImFont* font);

// The polarization ellipse on a small disc.
void polarizationEllipse(const lf::DetStats& st, float s);

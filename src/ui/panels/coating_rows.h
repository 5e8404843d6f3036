#pragma once
// The coating of one glass face: which kind, and a fixed coating's reflectance.
#include "core/model/scene.h"
#include "ui/panels/row_style.h"

void coatingRow(const RowStyle& rows, const char* label, lf::Coating* coat, double* reflectance);

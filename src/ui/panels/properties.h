#pragma once
#include "core/model/scene.h"
#include "ui/panels/property_blocks.h"

// What the "Properties" window's buttons ask of the document.
enum class PropertiesAction { None, Duplicate, Delete };

// The contents of the "Properties" window for the selected element, which it
// edits in place; the caller begins and ends the window.
PropertiesAction propertiesPanel(lf::Scene& scene, int selectedId, const PropertyContext& ctx);

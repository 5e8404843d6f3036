#pragma once
#include "core/model/scene.h"
#include "ui/panels/panel_look.h"
#include "ui/panels/row_style.h"
#include "ui/tools.h"
#include "ui/trace_cache.h"

// What the "Properties" blocks read and keep besides the element they edit.
struct PropertyContext {
    RowStyle rows;
    PanelLook look;
    Tools& tools;  // the values the focal solver, the grating orders and "Place by measurement" keep
    const TraceCache& trace;
};

// The kind-specific blocks of the "Properties" window; each edits e in place.
void sourceProperties(const PropertyContext& ctx, lf::Element& e);
void lensProperties(const PropertyContext& ctx, lf::Element& e);
// Every kind but sources, by kind; lenses go on to lensProperties.
void elementProperties(const PropertyContext& ctx, lf::Element& e);

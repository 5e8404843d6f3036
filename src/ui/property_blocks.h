#pragma once
#include "app/app.h"
#include "core/scene.h"

// The kind-specific blocks of the "Properties" window; each edits e in place.
void sourceProperties(App& app, lf::Element& e);
void lensProperties(App& app, lf::Element& e);
// Every kind but sources, by kind; lenses go on to lensProperties.
void elementProperties(App& app, lf::Element& e);

#pragma once
#include "core/model/scene.h"
#include "ui/panels/property_blocks.h"

// "Place for a waist at…" of a lens on a laser beam: slides the lens along
// the beam so that the waist falls on a chosen element or at a distance past
// the lens, and says the waist radius it gives.
void waistPlacementNode(const lf::Scene& scene, const PropertyContext& ctx, lf::Element& lens);

#pragma once
// The spectral cells of continuous sources, computed once per process.
#include <memory>

#include "core/model/scene.h"
#include "core/model/spectrum.h"

namespace lf {

// The cells of a continuous source as spectralCells(scene, source) makes
// them, from a process-wide cache keyed by everything they depend on (the
// spectrum's kind, band, sample count and temperature, and the dichroic edges
// that split the band). Thread-safe; the cache holds a bounded number of
// spectra and forgets the least recently used.
std::shared_ptr<const SpectralCells> sharedSpectralCells(const Scene* scene, const Element& source);

}  // namespace lf

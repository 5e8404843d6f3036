#pragma once
#include <cairo.h>

#include <string>

#include "core/base/units.h"

// cairo writes its files through this callback into a string, so that the
// bytes can be written atomically afterwards.
inline cairo_status_t appendToString(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// Units of the bench picture: screen pixels at 100 % zoom, 96 per inch.
constexpr double kPicturePxPerMm = 96.0 / lf::kMmPerInch;
constexpr double kPointsPerMm = 72.0 / lf::kMmPerInch;

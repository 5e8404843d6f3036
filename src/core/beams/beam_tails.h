#pragma once
// The two figures of a laser's power on a detector: the ray sum, whose rays
// stop at the beam's 1/e² radius and so pass any opening that wide, and the
// Gaussian estimate, which takes off what each clipping optic cuts from the
// beam's tails.
#include <string>

#include "core/beams/beam_path.h"

namespace lf {

struct TailEstimate {
    double raySum_mW = 0;
    double withTails_mW = 0;
    // The two disagree by more than 1 % of the ray sum.
    bool differs() const;
};

TailEstimate tailEstimate(const BeamTrace& beams, int detectorId);
// Over every detector: the budget's laser share.
TailEstimate tailEstimate(const BeamTrace& beams);
// "Ray sum 1.000 mW; with the beam's tails 0.865 mW"
std::string tailText(const TailEstimate& t);

}  // namespace lf

#pragma once
// Aiming: a mirror (or reflection grating, splitter) turned so that the
// beam's axis leaving it meets a target exactly, and two mirrors turned so
// that the beam passes two targets ("walking the beam").
#include <string>

#include "core/base/vec2.h"
#include "core/model/scene.h"
#include "core/trace/trace.h"

namespace lf {

// Mirrors, gratings, splitters and dichroics: what can be aimed.
bool aimable(const Element& e);

// A target as written: an element's name (or id) for its origin, or "x,y" in mm.
bool parseAimTarget(const Scene& scene, const std::string& text, Vec2& out, std::string* error = nullptr);

// Turns the reflector so that the strongest laser beam reaching it leaves it
// through `target`; where no laser beam reaches it, the strongest chief ray
// of a lamp or beam source does (its central ray, from its origin along its
// axis). False, with the bench untouched and a reason, when no angle does:
// no beam reaches it (a point source shining all round has no chief ray),
// the beam misses it at the angle needed, or the target lies behind it.
bool aimElement(Scene& scene, const std::string& reflector, Vec2 target, const TraceSettings& settings,
                std::string* error = nullptr);

// The beam that aiming `first` would turn goes on from it straight to
// `second`: the two make a chain that walkBeam can turn.
bool meetsInTurn(const Scene& scene, const std::string& first, const std::string& second,
                 const TraceSettings& settings);

// Turns `first` and `second`, met by the beam in this order, so that the
// beam leaving `second` passes through `target1` and then `target2`.
bool walkBeam(Scene& scene, const std::string& first, const std::string& second, Vec2 target1, Vec2 target2,
              const TraceSettings& settings, std::string* error = nullptr);

}  // namespace lf

#pragma once
// Findings of the bench check that the user marked as expected: a laser
// housing in a returning beam on purpose, a beam dump's back lit by design.
// Each is kept on the element the finding names, in its `expected` key, so
// that it travels with the file and never touches the optics.
#include <string>
#include <vector>

#include "core/check/bench_check.h"
#include "core/model/scene.h"

namespace lf {

// The finding's word in the `expected` key: its kind, and the second element's
// id after a colon when it names one ("overlap:5").
std::string findingKey(const CheckItem& item);

// Whether a finding can be marked: it must name an element to keep the mark on.
bool canExpect(const CheckItem& item);
bool isExpected(const Scene& scene, const CheckItem& item);
// Marks or unmarks the finding on its element; false when it names none.
bool setExpected(Scene& scene, const CheckItem& item, bool expected);

// Sets each finding's `expected` flag from the scene's marks.
void markExpected(std::vector<CheckItem>& items, const Scene& scene);
size_t unexpectedCount(const std::vector<CheckItem>& items);

}  // namespace lf

#include "core/check/expected_findings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "core/beams/beam_path.h"
#include "core/check/stray_light.h"
#include "core/hardware/hardware_check.h"
#include "core/model/examples.h"
#include "core/model/layout_file.h"
#include "core/model/view_state.h"
#include "support/builders.h"

using namespace lf;
using namespace lf::testing;

namespace {

// Everything the window's check lists with the mounts shown, and the stray
// light at its usual threshold, marked from the scene.
std::vector<CheckItem> fullCheck(const Scene& s) {
    TraceSettings settings;
    settings.threads = 1;
    std::vector<CheckItem> items = benchCheck(s, trace(s, settings), settings);
    addBeamClips(items, traceBeams(s, settings).clips);
    addCollisions(items, s, findCollisions(s, settings));
    BenchSurfaces surfaces;
    surfaces.build(s, settings);
    addStrayLight(items, s, surfaces, settings);
    markExpected(items, s);
    return items;
}

std::string listed(const std::vector<CheckItem>& items) {
    std::string out;
    for (const CheckItem& i : items) out += findingKey(i) + (i.expected ? " (expected): " : ": ") + i.text + "\n";
    return out;
}

}  // namespace

// A mark is kept on its element through a save and a load, leaves the optics
// and the trace as they were, and is taken off again.
TEST(ExpectedFindings, AMarkSurvivesSaveAndLoadAndLeavesTheOpticsAlone) {
    Element laser = at(makePreset(PresetId::Laser), 100, 200, 0);
    Element dark = at(ofType(ElemType::Detector), 250, 350, 180);
    Scene s = bench({laser, elementAt(ElemType::Lens, 300, 100), elementAt(ElemType::Mirror, 301, 100), dark});
    std::vector<CheckItem> items = fullCheck(s);
    ASSERT_GE(items.size(), 2u) << listed(items);
    EXPECT_EQ(unexpectedCount(items), items.size());
    const std::string before = serialize(s);

    for (const CheckItem& item : items) ASSERT_TRUE(setExpected(s, item, true)) << findingKey(item);
    EXPECT_NE(benchText(serialize(s)).find("\nexpected="), std::string::npos) << "a mark is an edit, unlike a window";
    Scene reloaded;
    ReadProblems problems;
    ASSERT_TRUE(deserialize(serialize(s), reloaded, nullptr, &problems));
    EXPECT_TRUE(problems.empty()) << describe(problems.front());
    items = fullCheck(reloaded);
    EXPECT_EQ(unexpectedCount(items), 0u) << listed(items);

    // The optics and the trace are those of the unmarked bench.
    Scene stripped = reloaded;
    for (Element& e : stripped.elements) e.expected.clear();
    EXPECT_EQ(serialize(stripped), before);
    EXPECT_EQ(trace(reloaded, TraceSettings{}).segments.size(), trace(stripped, TraceSettings{}).segments.size());

    // An overlap names the other element: marking one pair leaves another pair's finding open.
    const CheckItem* overlap = nullptr;
    for (const CheckItem& i : items)
        if (i.kind == CheckKind::Overlap) overlap = &i;
    ASSERT_NE(overlap, nullptr) << listed(items);
    EXPECT_EQ(findingKey(*overlap), "overlap:" + std::to_string(overlap->otherId));

    ASSERT_TRUE(setExpected(reloaded, items.front(), false));
    EXPECT_EQ(unexpectedCount(fullCheck(reloaded)), 1u);
    CheckItem wholeBench;
    wholeBench.kind = CheckKind::SegmentLimit;
    EXPECT_FALSE(canExpect(wholeBench));
    EXPECT_FALSE(setExpected(reloaded, wholeBench, true)) << "a finding about no element has nowhere to keep its mark";
}

// The Michelson interferometer sends half its light back into the laser by
// design: with the mounts shown, the housing in that beam is marked expected,
// and every mark an example ships with names a finding it has.
TEST(ExpectedFindings, TheExamplesShipWithTheirDeliberateFindingsMarked) {
    const Scene michelson = makeExample(ExampleId::Michelson);
    const std::vector<CheckItem> items = fullCheck(michelson);
    bool housing = false;
    for (const CheckItem& item : items)
        housing |= item.expected && item.kind == CheckKind::MountCollision &&
                   michelson.find(item.elementId)->type == ElemType::Source;
    EXPECT_TRUE(housing) << "the laser housing in the returning beam:\n" << listed(items);
    EXPECT_EQ(unexpectedCount(items), 0u) << listed(items);

    for (int i = 0; i < exampleCount(); ++i) {
        const Scene s = makeExample(i);
        const std::vector<CheckItem> found = fullCheck(s);
        for (const Element& e : s.elements) {
            std::istringstream marks(e.expected);
            for (std::string mark; marks >> mark;) {
                bool used = false;
                for (const CheckItem& item : found) used |= item.elementId == e.id && findingKey(item) == mark;
                EXPECT_TRUE(used) << exampleName(i) << ": " << e.name << " marks " << mark << " without its finding\n"
                                  << listed(found);
            }
        }
    }
    // The deliberate strays: a grating's unused orders, and the Michelson's return past its laser.
    for (ExampleId id : {ExampleId::TransmissionSpectrometer, ExampleId::CzernyTurner, ExampleId::Michelson}) {
        const std::vector<CheckItem> found = fullCheck(makeExample(id));
        EXPECT_TRUE(std::any_of(found.begin(), found.end(),
                                [](const CheckItem& c) { return c.kind == CheckKind::StrayLight && c.expected; }))
            << listed(found);
    }
    // Benches lit by a lamp's wide cone catch its edges on their mounts by design.
    for (ExampleId id : {ExampleId::TransmissionSpectrometer, ExampleId::CzernyTurner, ExampleId::BeamExpander,
                         ExampleId::SimplePolarization}) {
        const std::vector<CheckItem> found = fullCheck(makeExample(id));
        EXPECT_EQ(unexpectedCount(found), 0u) << listed(found);
    }
}

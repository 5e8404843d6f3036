#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/align/aim.h"
#include "core/model/element_fields.h"
#include "core/model/layout_file.h"

namespace lf {
namespace {

// The fold with its laser 3 mm off the first mirror's centre, so that
// turning a mirror moves the point where the beam meets it.
Scene offsetFold() {
    Scene s;
    EXPECT_TRUE(loadScene(s, std::string(LF_TEST_DATA) + "/two_mirror_fold.lfl"));
    findElement(s, "Source 1")->y = 103;
    return s;
}

// The law of reflection on a flat mirror through `origin` at `angle`
// degrees, apart from the program: where the ray meets it and where it goes.
void reflectOff(Vec2& p, Vec2& d, const Element& mirror) {
    const double a = mirror.angle * M_PI / 180;
    const Vec2 n{std::cos(a), std::sin(a)}, o{mirror.x, mirror.y};
    p = p + (dot(o - p, n) / dot(d, n)) * d;
    d = d - 2 * dot(d, n) * n;
}

// The angle by which a ray from p along d misses the target.
double missAngle(Vec2 p, Vec2 d, Vec2 target) {
    const Vec2 to = target - p;
    return std::atan2(d.x * to.y - d.y * to.x, dot(d, to));
}

TEST(Aim, MirrorTurnsTheBeamOntoTheTarget) {
    struct Case {
        const char* target;
        Vec2 point;
    };
    const Case cases[] = {
        {"Mirror 2", {200, 300}},  // an element's origin
        {"190,250", {190, 250}},   // a point
        {"160, 120", {160, 120}},  // sharply back
    };
    for (const Case& c : cases) {
        Scene s = offsetFold();
        Vec2 target;
        std::string error;
        ASSERT_TRUE(parseAimTarget(s, c.target, target, &error)) << error;
        EXPECT_EQ(target.x, c.point.x);
        EXPECT_EQ(target.y, c.point.y);
        ASSERT_TRUE(aimElement(s, "Mirror 1", target, TraceSettings{}, &error)) << c.target << ": " << error;
        Vec2 p{50, 103}, d{1, 0};
        reflectOff(p, d, *findElement(s, "Mirror 1"));
        EXPECT_LT(std::fabs(missAngle(p, d, target)), 1e-9) << c.target;
    }
}

TEST(Aim, WalkingTheBeamPassesBothTargets) {
    Scene s = offsetFold();
    EXPECT_TRUE(meetsInTurn(s, "Mirror 1", "Mirror 2", TraceSettings{}));
    EXPECT_FALSE(meetsInTurn(s, "Mirror 2", "Mirror 1", TraceSettings{})) << "against the beam";
    EXPECT_FALSE(meetsInTurn(s, "Mirror 1", "Lens 1", TraceSettings{})) << "not a reflector";
    const Vec2 t1{300, 304}, t2{380, 302.5};
    std::string error;
    ASSERT_TRUE(walkBeam(s, "Mirror 1", "Mirror 2", t1, t2, TraceSettings{}, &error)) << error;
    Vec2 p{50, 103}, d{1, 0};
    reflectOff(p, d, *findElement(s, "Mirror 1"));
    reflectOff(p, d, *findElement(s, "Mirror 2"));
    EXPECT_LT(std::fabs(missAngle(p, d, t1)), 1e-9);
    EXPECT_LT(std::fabs(missAngle(p, d, t2)), 1e-9);
}

// With no laser, a lamp or a beam source is aimed along its chief ray: from
// its origin along its axis, whatever spread its other rays have.
TEST(Aim, WithoutALaserTheSourcesChiefRayIsAimed) {
    struct Case {
        SourceKind kind;
        double spreadDeg, angle;
    };
    const Case cases[] = {
        {SourceKind::Point, 20, 0},
        {SourceKind::Point, 90, 2},
        {SourceKind::DiffuseArea, 30, -1.5},
        {SourceKind::Collimated, 0, 1},
    };
    const Vec2 target{190, 250};
    for (const Case& c : cases) {
        Scene s = offsetFold();
        Element& lamp = *findElement(s, "Source 1");
        lamp.srcKind = c.kind;
        lamp.spreadDeg = c.spreadDeg;
        lamp.angle = c.angle;
        std::string error;
        ASSERT_TRUE(aimElement(s, "Mirror 1", target, TraceSettings{}, &error)) << int(c.kind) << ": " << error;
        const double a = c.angle * M_PI / 180;
        Vec2 p{50, 103}, d{std::cos(a), std::sin(a)};
        reflectOff(p, d, *findElement(s, "Mirror 1"));
        EXPECT_LT(std::fabs(missAngle(p, d, target)), 1e-9) << int(c.kind);
    }
}

TEST(Aim, SaysWhyNoAngleReachesTheTarget) {
    Scene withStray = offsetFold();
    Element stray = *findElement(withStray, "Mirror 1");
    stray.id = 0;
    stray.name = "Mirror 3";
    stray.y = 600;
    withStray.add(stray);
    struct Case {
        Scene scene;
        const char* element;
        Vec2 target;
        const char* says;
    };
    Scene allRound = offsetFold();
    findElement(allRound, "Source 1")->srcKind = SourceKind::Point;
    findElement(allRound, "Source 1")->spreadDeg = 360;
    Scene lampAway = offsetFold();
    findElement(lampAway, "Source 1")->srcKind = SourceKind::Collimated;
    findElement(lampAway, "Source 1")->angle = 180;
    const Case cases[] = {
        {offsetFold(), "Mirror 1", {300, 103}, "no angle of Mirror 1 reaches the target: the target is behind it"},
        {allRound, "Mirror 1", {0, 0}, "Source 1 shines all round, so it has no chief ray to aim Mirror 1 along"},
        {lampAway, "Mirror 1", {0, 0}, "neither a laser beam nor a source's chief ray reaches Mirror 1"},
        // Nearly straight on: the mirror would lie along the beam, which then passes it.
        {offsetFold(), "Mirror 1", {400, 110}, "no angle of Mirror 1 reaches the target: the beam misses Mirror 1"},
        {withStray, "Mirror 3", {0, 0}, "no laser beam reaches Mirror 3"},
        {offsetFold(), "Lens 1", {0, 0}, "Lens 1 is not a mirror, grating or splitter"},
        {offsetFold(), "Mirror 9", {0, 0}, "no element is named \"Mirror 9\""},
    };
    for (const Case& c : cases) {
        Scene s = c.scene;
        const std::string before = serialize(s);
        std::string error;
        EXPECT_FALSE(aimElement(s, c.element, c.target, TraceSettings{}, &error)) << c.says;
        EXPECT_EQ(error, c.says);
        EXPECT_EQ(serialize(s), before) << c.says;
    }
    Vec2 p;
    std::string error;
    EXPECT_FALSE(parseAimTarget(offsetFold(), "12,x", p, &error));
    EXPECT_EQ(error, "the target \"12,x\" is neither an element nor a point x,y in mm");
}

}  // namespace
}  // namespace lf

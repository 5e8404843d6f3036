/*
 * Turns a data range into an axis, picks round tick values for it and draws them with their
 * labels. axisRange() settles the ends and whether the data counts as flat; the linear axes then
 * place values with axisFraction() and take ticks from niceTicks() and texts from tickLabel(),
 * while a flat axis shows its one level instead. The logarithmic axis steps down by powers of ten
 * on its own. Labels that would collide are left out, but their tick or grid lines stay.
 */
#include "ui/draw/plot_axes.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

#include "core/base/length_text.h"
#include "ui/draw/colors.h"

namespace {

// Digits that show a flat level: as many as the figures' captions give.
constexpr int kLevelDigits = 6;
constexpr float kTickLength = 4;

ImFont* fontOr(ImFont* font) { return font ? font : ImGui::GetFont(); }

float textWidth(ImFont* font, const std::string& text) {
    return font->CalcTextSizeA(font->FontSize, FLT_MAX, 0, text.c_str()).x;
}

// A label on a faint backing, so that a curve passing under it leaves it legible.
void label(ImDrawList* dl, ImFont* font, ImVec2 at, const std::string& text) {
    const ImVec2 size(textWidth(font, text), font->FontSize);
    dl->AddRectFilled(at - ImVec2(1, 0), at + size + ImVec2(1, 0), colors::withAlpha(colors::kPlotArea, 200), 2);
    dl->AddText(font, font->FontSize, at, colors::kScaleLabel, text.c_str());
}

}  // namespace

// Ends that are not finite or are reversed give the default axis 0..1. Flat data at 5 becomes
// 4.95..5.05, and data that is all zero becomes -1..1, since one percent of zero would leave no
// span.
AxisRange axisRange(double lo, double hi) {
    if (!std::isfinite(lo) || !std::isfinite(hi) || hi < lo) return {};
    const double size = std::max(std::fabs(lo), std::fabs(hi));
    if (hi - lo > kFlatRelative * size) return {lo, hi, false, 0};
    const double level = 0.5 * (lo + hi);
    const double half = level != 0 ? 0.01 * std::fabs(level) : 1;
    return {level - half, level + half, true, level};
}

// An axis without span puts its values in the middle instead of dividing by zero. The result is
// not clamped: values beyond the ends fall outside 0..1.
double axisFraction(const AxisRange& axis, double v) {
    return axis.hi > axis.lo ? (v - axis.lo) / (axis.hi - axis.lo) : 0.5;
}

AxisTicks niceTicks(double lo, double hi, int maxTicks) {
    AxisTicks t;
    const double span = hi - lo;
    if (!(span > 0) || !std::isfinite(span)) return t;
    maxTicks = std::max(1, maxTicks);
    // The power of ten at or below the ideal step, then the first multiple that needs few enough
    // steps. For 0..7 with maxTicks 5 the magnitude is 1; a step of 1 needs 7 intervals, 2 needs
    // 3.5, so the ticks are 0, 2, 4 and 6.
    const double magnitude = std::pow(10.0, std::floor(std::log10(span / maxTicks)));
    double step = magnitude;
    for (double m : {1.0, 2.0, 5.0, 10.0}) {
        step = m * magnitude;
        if (span / step <= maxTicks) break;
    }
    // Values as whole multiples of the step, so that none drifts off its round number.
    const double first = std::ceil(lo / step - 1e-9);
    // The slack of a billionth of a step keeps a tick that sits on either end from being lost to
    // rounding.
    for (double k = first; k * step <= hi + 1e-9 * step && t.values.size() <= size_t(maxTicks); ++k)
        t.values.push_back(k * step);
    // A step of 0.05 has a logarithm near -1.3, whose floor gives 2 decimals; steps of 1 or more
    // give 0. The small offset stops an exact power of ten from landing just below its whole
    // logarithm and gaining a digit.
    t.decimals = std::clamp(int(-std::floor(std::log10(step) + 1e-9)), 0, 12);
    return t;
}

std::string tickLabel(double v, int decimals, const char* unit) {
    // Large enough for the biggest double without exponent, 309 digits before the point, plus
    // sign, point and the 12 decimals niceTicks() may ask for.
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    lf::dropNegativeZero(buf);
    std::string text = buf;
    if (unit && *unit) text += std::string(" ") + unit;
    return text;
}

void drawValueAxis(ImDrawList* dl, ImVec2 p0, ImVec2 p1, const AxisRange& axis, const char* unit, ImFont* font) {
    font = fontOr(font);
    const float h = p1.y - p0.y;
    // Screen y grows downward, so the fraction is measured up from the bottom edge.
    const auto yOf = [&](double v) { return p1.y - float(axisFraction(axis, v)) * h; };
    if (axis.flat) {
        std::string text = lf::fmtShort(axis.level, kLevelDigits);
        if (unit && *unit) text += std::string(" ") + unit;
        const float y = yOf(axis.level);
        dl->AddLine(ImVec2(p0.x, y), ImVec2(p0.x + kTickLength, y), colors::kTick, 1);
        label(dl, font, ImVec2(p0.x + kTickLength + 2, y - font->FontSize - 2), text + "  (no change)");
        return;
    }
    // Allows 1.8 font heights per label: a plot 180 pixels high with a 13 pixel font has room for
    // 7.
    const int room = std::max(2, int(h / (1.8f * font->FontSize)));
    const AxisTicks ticks = niceTicks(axis.lo, axis.hi, room);
    float prevBottom = -FLT_MAX;
    for (size_t i = ticks.values.size(); i-- > 0;) {
        // From the top down, so that the top label, which carries the unit, always shows.
        const double v = ticks.values[i];
        const float y = yOf(v);
        dl->AddLine(ImVec2(p0.x, y), ImVec2(p1.x, y), colors::kGrid, 1);
        dl->AddLine(ImVec2(p0.x, y), ImVec2(p0.x + kTickLength, y), colors::kTick, 1);
        const std::string text = tickLabel(v, ticks.decimals, i + 1 == ticks.values.size() ? unit : nullptr);
        const float top = std::clamp(y - 0.5f * font->FontSize, p0.y + 1, p1.y - font->FontSize - 1);
        // Skips the label alone, as the grid line is already drawn; prevBottom still belongs to
        // the last label shown.
        if (top < prevBottom) continue;
        label(dl, font, ImVec2(p0.x + kTickLength + 2, top), text);
        prevBottom = top + font->FontSize;
    }
}

void drawLogAxis(ImDrawList* dl, ImVec2 p0, ImVec2 p1, double top, int decades, const char* unit, ImFont* font) {
    font = fontOr(font);
    if (!(top > 0) || decades < 1) return;
    const float h = p1.y - p0.y;
    float prevBottom = -FLT_MAX;
    for (int k = 0; k < decades; ++k) {
        // Decades are evenly spaced from the top edge: with top 5 and 3 decades, the lines for 5,
        // 0.5 and 0.05 lie at 0, 1/3 and 2/3 of the height.
        const float y = p0.y + h * float(k) / float(decades);
        dl->AddLine(ImVec2(p0.x, y), ImVec2(p1.x, y), colors::kGrid, 1);
        const float at = std::max(y, p0.y + 1);
        if (at < prevBottom) continue;
        std::string text = lf::fmtShort(top * std::pow(10.0, -k), 2);
        if (k == 0 && unit && *unit) text += std::string(" ") + unit;
        label(dl, font, ImVec2(p0.x + kTickLength + 2, at), text);
        prevBottom = at + font->FontSize;
    }
}

float drawBottomAxis(ImDrawList* dl, float x0, float x1, float y, const AxisRange& axis, const char* unit,
                     ImFont* font) {
    font = fontOr(font);
    const float w = x1 - x0;
    const auto xOf = [&](double v) { return x0 + float(axisFraction(axis, v)) * w; };
    struct Tick {
        float x;
        std::string text;
    };
    std::vector<Tick> ticks;
    if (axis.flat) {
        std::string text = lf::fmtShort(axis.level, kLevelDigits);
        if (unit && *unit) text += std::string(" ") + unit;
        ticks.push_back({xOf(axis.level), text});
    } else {
        // As many ticks as their labels leave room for.
        for (int room = 8; room >= 2; --room) {
            const AxisTicks t = niceTicks(axis.lo, axis.hi, room);
            ticks.clear();
            float widths = 0;
            for (size_t i = 0; i < t.values.size(); ++i) {
                ticks.push_back(
                    {xOf(t.values[i]), tickLabel(t.values[i], t.decimals, i + 1 == t.values.size() ? unit : nullptr)});
                widths += textWidth(font, ticks.back().text) + 8;
            }
            // If even the smallest room is too wide, its ticks are kept and the drawing loop below
            // drops labels that collide.
            if (widths <= w) break;
        }
    }
    const auto leftOf = [&](const Tick& t) {
        const float tw = textWidth(font, t.text);
        // Centred on the tick but held within the plot. The inner max keeps the upper bound from
        // falling below x0 when a label is wider than the plot.
        return std::clamp(t.x - 0.5f * tw, x0, std::max(x0, x1 - tw));
    };
    // The last label carries the unit: the others give way to it and to each other.
    const float lastLeft = ticks.empty() ? x1 : leftOf(ticks.back());
    float prevRight = -FLT_MAX;
    for (size_t i = 0; i < ticks.size(); ++i) {
        const Tick& t = ticks[i];
        dl->AddLine(ImVec2(t.x, y), ImVec2(t.x, y + kTickLength), colors::kTick, 1);
        const float left = leftOf(t), right = left + textWidth(font, t.text);
        const bool last = i + 1 == ticks.size();
        if (!last && (right + 6 >= lastLeft || left <= prevRight + 6)) continue;
        dl->AddText(font, font->FontSize, ImVec2(left, y + kTickLength), colors::kScaleLabel, t.text.c_str());
        prevRight = right;
    }
    return kTickLength + font->FontSize + 2;
}

/*
 * Scales the window's sizes through a table of member pointers, so that no size is written out
 * twice. The assertion compares the table's length with the struct and stops the build when a new
 * size is not listed.
 */
#include "app/theme/ui_sizes.h"

namespace {

// clang-format off
float UiSizes::*const kEverySize[] = {
    &UiSizes::gap,           &UiSizes::dialogButton,    &UiSizes::buttonsRight,    &UiSizes::dialogWidth,
    &UiSizes::helpWidth,     &UiSizes::fileMessageWidth, &UiSizes::aboutPathWidth, &UiSizes::exportCombo,
    &UiSizes::browseButton,  &UiSizes::browseGap,       &UiSizes::panelLabels,     &UiSizes::propertyLabels,
    &UiSizes::detectorLabels, &UiSizes::toolbarSpacing, &UiSizes::toolbarInset,    &UiSizes::snapCombo,
    &UiSizes::toolWindowWidth, &UiSizes::sweepHeight,   &UiSizes::collisionsHeight, &UiSizes::brandGap,
    &UiSizes::menusGap,      &UiSizes::menuBarMargin,   &UiSizes::statusMargin,    &UiSizes::statusGap,
};
// clang-format on
static_assert(sizeof(kEverySize) / sizeof(kEverySize[0]) * sizeof(float) == sizeof(UiSizes), "every size is scaled");

}  // namespace

UiSizes UiSizes::scaled(float scale) const {
    UiSizes s = *this;
    // A size listed twice would be scaled twice; 110 at 1.5 should come out as 165.
    for (float UiSizes::*size : kEverySize) s.*size *= scale;
    return s;
}

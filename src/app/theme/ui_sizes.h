#pragma once

// The window's own sizes in pixels at an interface scale of 1, named once;
// Resources holds them at the window's scale.
struct UiSizes {
    float gap = 4;             // above a dialog's buttons, below the toolbar, around the menu bar's icon
    float dialogButton = 110;  // Save, Cancel, Export and the like
    float buttonsRight = 18;   // a pair of buttons from the dialog's right edge
    float dialogWidth = 460;   // the file dialog, Export, About
    float helpWidth = 520;
    float fileMessageWidth = 560;
    float aboutPathWidth = 360;
    float exportCombo = 120;
    float browseButton = 90;
    float browseGap = 8;
    float panelLabels = 138;  // Readouts, Bench & rays
    float propertyLabels = 150;
    float detectorLabels = 132;  // detector windows and the strip
    float toolbarSpacing = 6;
    float toolbarInset = 8;
    float snapCombo = 118;
    float toolWindowWidth = 420;  // Sweep, Mount collisions
    float sweepHeight = 520;
    float collisionsHeight = 220;
    float brandGap = 6;   // the menu bar's icon to the name
    float menusGap = 18;  // the name to the menus
    float menuBarMargin = 16;
    float statusMargin = 14;
    float statusGap = 24;

    // Every size times `scale`.
    UiSizes scaled(float scale) const;
};

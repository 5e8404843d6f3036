#pragma once

// How the bench and the readouts are shown; kept from one bench to the next.
struct DisplayPrefs {
    bool inches = true;
    bool showRays = true;
    bool showLabels = true;
    bool showHoles = true;
    bool showMounts = false;
    bool showLogo = true;
    bool interference = true;
    bool sharedDetectorScale = true;
    bool logSpectrum = false;
    float brightness = 0.5f;
    float lineWidth = 1.2f;
    bool showBeamSize = false;  // the 1/e² envelope of each laser beam
    int beamMagnification = 1;  // its width drawn 1, 10 or 100 times
};

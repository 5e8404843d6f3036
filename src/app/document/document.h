#pragma once
#include <set>
#include <string>
#include <vector>

#include "core/scene.h"

// The open bench: its scene and selection, where it is saved, its undo history
// and whether it holds unsaved edits. A new bench starts from `Document{}`.
struct Document {
    lf::Scene scene;
    int selectedId = 0;
    std::string filePath;

    // Serialized scenes, oldest first; undoIndex is the one shown.
    std::vector<std::string> undoStack;
    int undoIndex = -1;

    // Serialized scene as last opened, saved, created or loaded from an example.
    std::string savedText;
    bool modified = false;

    // Detector windows already placed for this document, by element id.
    std::set<int> placedWindows;
};

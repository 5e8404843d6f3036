#include "app/app.h"

lf::Vec2 App::snapPoint(lf::Vec2 p, bool) const { return p; }
SnapResult App::measureSnap(ImVec2 mouse, bool) const { return {view.toBench(mouse), "", false}; }

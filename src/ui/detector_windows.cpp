/*
 * Defines App::drawDetectorWindows with an empty body, so calling it draws nothing.
 */
#include "app/app.h"

void App::drawDetectorWindows() {}

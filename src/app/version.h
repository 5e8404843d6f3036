/*
 * Holds the program's version text as one constant for all includers.
 */
#pragma once

inline constexpr const char* kLumenfoldVersion = "1.1";

#pragma once
// The program's version: one POSLIK_VERSION, set by the build, drives every place that shows it.

#ifndef POSLIK_VERSION
#error "POSLIK_VERSION is set by the build"
#endif

// "1.6.14"
inline constexpr char kVersion[] = POSLIK_VERSION;
// The release's own version text: "Poslik 1.6.14 (Portable)".
inline constexpr char kVersionText[] = "Poslik " POSLIK_VERSION " (Portable)";
// The about window's caption of it: "Verzia 1.6.14 (Portable)".
inline constexpr char kVersionCaption[] = "Verzia " POSLIK_VERSION " (Portable)";
// The release's id; an update description with a greater id names a newer release.
inline constexpr int kReleaseId = 41;

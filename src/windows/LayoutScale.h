#pragma once
// The windows' fixed sizes (column widths, window sizes, a memo's height) are made for an
// 8-point Tahoma at 96 dpi, 13 pixels a line. The font actually in use is larger on most
// Linux desktops, so every fixed size grows by the ratio of its line height to that one.
// (A screen's scale factor is Qt's: sizes here are in its device-independent pixels.)

class QWidget;

// The ratio of the application font's line height to 13 pixels; never below 1.
double LayoutScale();
// Fixes the ratio (tests that check sizes in the design's units); 0 goes back to the font's.
void SetLayoutScale(double scale);
// A size of the design in pixels of this screen and font, and back (stored sizes keep the
// design's units, so that a profile opens alike under another font).
int Scaled(int designPixels);
int Unscaled(int pixels);
// Scales every fixed minimum and maximum size of the window and its children, once.
void ScaleFixedSizes(QWidget& window);
// Shrinks the window to the available area of its screen and moves it inside it.
void FitIntoScreen(QWidget& window);

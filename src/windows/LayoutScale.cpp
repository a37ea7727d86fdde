#include "windows/LayoutScale.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {

constexpr double kDesignLineHeight = 13.0;  // 8-point Tahoma at 96 dpi
constexpr const char* kScaledMark = "poslikSizesScaled";

int ScaledSide(int side, bool isMaximum) {
  if (isMaximum ? side >= QWIDGETSIZE_MAX : side <= 0) return side;
  return Scaled(side);
}

double fixedScale = 0;

}  // namespace

void SetLayoutScale(double scale) { fixedScale = scale; }

double LayoutScale() {
  if (fixedScale > 0) return fixedScale;
  const double line = QFontMetricsF(QApplication::font()).height();
  return std::max(1.0, line / kDesignLineHeight);
}

int Scaled(int designPixels) { return int(std::lround(designPixels * LayoutScale())); }

int Unscaled(int pixels) { return int(std::lround(pixels / LayoutScale())); }

void ScaleFixedSizes(QWidget& window) {
  if (window.property(kScaledMark).toBool()) return;
  window.setProperty(kScaledMark, true);
  QList<QWidget*> widgets = window.findChildren<QWidget*>();
  widgets.prepend(&window);
  for (QWidget* w : widgets) {
    const QSize min = w->minimumSize(), max = w->maximumSize();
    w->setMinimumSize(ScaledSide(min.width(), false), ScaledSide(min.height(), false));
    w->setMaximumSize(ScaledSide(max.width(), true), ScaledSide(max.height(), true));
  }
}

void FitIntoScreen(QWidget& window) {
  const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect room = screen->availableGeometry();
  // The frame around the client area takes room too; a minimum larger than the screen gives
  // way, so that no button is left off the screen.
  const QSize frame = window.frameGeometry().size() - window.geometry().size();
  const QSize fits(room.width() - frame.width(), room.height() - frame.height());
  window.setMinimumSize(std::min(window.minimumWidth(), fits.width()),
                        std::min(window.minimumHeight(), fits.height()));
  window.resize(std::min(window.width(), fits.width()), std::min(window.height(), fits.height()));
  QRect placed = window.frameGeometry();
  placed.moveLeft(std::clamp(placed.left(), room.left(),
                             std::max(room.left(), room.right() - placed.width() + 1)));
  placed.moveTop(std::clamp(placed.top(), room.top(),
                            std::max(room.top(), room.bottom() - placed.height() + 1)));
  window.move(placed.topLeft());
}

#include "windows/uVistaFuncs.h"

#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QString>
#include <QWidget>
#include <cmath>

#include "core/CodePage.h"
#include "core/Platform.h"

namespace {

const QString kModernFont = QStringLiteral("Segoe UI");

bool ModernFontInstalled() {
  for (const std::string& family : platform::facts().installedFonts())
    if (FromCp1250(family).compare(kModernFont, Qt::CaseInsensitive) == 0) return true;
  return false;
}

double LogicalDpi() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->logicalDotsPerInch() : 96.0;
}

// One point larger; a font sized in pixels grows by one point at the screen's resolution.
void GrowByOnePoint(QFont& font) {
  if (font.pointSizeF() > 0) {
    font.setPointSizeF(font.pointSizeF() + 1);
    return;
  }
  const double dpi = LogicalDpi();
  const double points = std::round(font.pixelSize() * 72.0 / dpi);
  font.setPixelSize(static_cast<int>(std::lround((points + 1) * dpi / 72.0)));
}

}  // namespace

bool IsModernWindows() { return platform::facts().osMajorVersion() > 5; }

bool ApplyModernFontTo(QFont& font) {
  if (!IsModernWindows()) return false;
  if (font.family().compare(kModernFont, Qt::CaseInsensitive) == 0) return false;
  if (!ModernFontInstalled()) return false;
  GrowByOnePoint(font);
  font.setFamily(kModernFont);
  return true;
}

void ApplyModernFont(QWidget* window) {
  QFont font = window->font();
  if (ApplyModernFontTo(font)) window->setFont(font);
}

void ApplyModernLabelFont(QLabel* label) {
  QFont font = label->font();
  if (ApplyModernFontTo(font)) label->setFont(font);
}

#include "windows/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstring>

namespace {

// The standard buttons take their texts from the context "QPlatformTheme", which the Slovak
// translation of Qt does not carry.
class TStandardButtonTranslator final : public QTranslator {
 public:
  bool isEmpty() const override { return false; }

  QString translate(const char* context, const char* sourceText, const char*, int) const override {
    if (!context || std::strcmp(context, "QPlatformTheme") != 0 || !sourceText) return {};
    static const struct {
      const char* english;
      const char* slovak;
    } kButtons[] = {
        {"OK", "OK"},
        {"&Yes", "&Áno"},
        {"&No", "&Nie"},
        {"Cancel", "Zrušiť"},
        {"Close", "Zavrieť"},
        {"Save", "Uložiť"},
        {"Open", "Otvoriť"},
        {"Apply", "Použiť"},
        {"Discard", "Zahodiť"},
        {"Yes to &All", "Áno &všetkým"},
        {"N&o to All", "Nie vše&tkým"},
    };
    for (const auto& b : kButtons)
      if (std::strcmp(sourceText, b.english) == 0) return QString::fromUtf8(b.slovak);
    return {};
  }
};

}  // namespace

void InstallQtTranslations(QCoreApplication& app) {
  const QLocale locale;
  auto* qt = new QTranslator(&app);
  if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
               QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(qt);
  else
    delete qt;
  if (locale.language() == QLocale::Slovak)
    QCoreApplication::installTranslator(new TStandardButtonTranslator);
}

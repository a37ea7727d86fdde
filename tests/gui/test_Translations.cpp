// Qt's own texts in Slovak: the standard buttons of a question and a text field's menu.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>

#include "core/CodePage.h"
#include "windows/QtDialogs.h"
#include "windows/Translations.h"

namespace {

QString Shown(QString text) { return text.remove(QLatin1Char('&')); }

TEST(Translations, AQuestionAndAContextMenuSpeakSlovak) {
  QLocale::setDefault(QLocale(QLocale::Slovak, QLocale::Slovakia));
  InstallQtTranslations(*QCoreApplication::instance());

  auto box =
      BuildMessageBox(Utf8ToCp1250("Odoslanie správy"), Utf8ToCp1250("Prajete si odoslať správu ?"),
                      platform::MsgKind::Question, platform::Buttons::YesNo);
  EXPECT_EQ(Shown(box->button(QMessageBox::Yes)->text()), QString::fromUtf8("Áno"));
  EXPECT_EQ(Shown(box->button(QMessageBox::No)->text()), QStringLiteral("Nie"));
  auto ok = BuildMessageBox("", "x", platform::MsgKind::Plain, platform::Buttons::OkCancel);
  EXPECT_EQ(Shown(ok->button(QMessageBox::Ok)->text()), QStringLiteral("OK"));
  EXPECT_EQ(Shown(ok->button(QMessageBox::Cancel)->text()), QString::fromUtf8("Zrušiť"));

  // Qt's own Slovak translation of a text field's context menu.
  QLineEdit field;
  field.setText(QStringLiteral("x"));
  field.selectAll();
  std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
  QStringList items;
  for (const QAction* a : menu->actions())
    if (!a->isSeparator()) items << Shown(a->text()).section(QLatin1Char('\t'), 0, 0);
  EXPECT_TRUE(items.contains(QString::fromUtf8("Vystrihnúť"))) << items.join(u',').toStdString();
  EXPECT_FALSE(items.contains(QStringLiteral("Cut")));
  QLocale::setDefault(QLocale::c());
}

}  // namespace

// The desktop side of the dialog layer: how a message box is built and answered, and which
// addresses reach the browser. No dialog is run.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QPushButton>
#include <QUrl>

#include "core/CodePage.h"
#include "windows/QtDialogs.h"

using platform::Answer;
using platform::Buttons;
using platform::MsgKind;

namespace {

TEST(QtDialogs, MessageBoxCarriesHeadingKindButtonsAndSafeDefault) {
  struct Case {
    MsgKind kind;
    Buttons buttons;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons standard;
    QMessageBox::StandardButton preselected;
  };
  const Case cases[] = {
      {MsgKind::Plain, Buttons::Ok, QMessageBox::NoIcon, QMessageBox::Ok, QMessageBox::Ok},
      {MsgKind::Warning, Buttons::Ok, QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok},
      {MsgKind::Error, Buttons::OkCancel, QMessageBox::Critical,
       QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok},
      {MsgKind::Question, Buttons::YesNo, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
       QMessageBox::No},
      {MsgKind::Information, Buttons::YesNoCancel, QMessageBox::Information,
       QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    auto box = BuildMessageBox(Utf8ToCp1250("Odstránenie profilu"),
                               Utf8ToCp1250("Chybné heslo!\r\nProfil nemôže byť odstránený."),
                               c.kind, c.buttons);
    EXPECT_EQ(box->windowTitle(), QString::fromUtf8("Odstránenie profilu"));
    EXPECT_EQ(box->text(), QString::fromUtf8("Chybné heslo!\nProfil nemôže byť odstránený."));
    EXPECT_EQ(box->icon(), c.icon);
    EXPECT_EQ(box->standardButtons(), c.standard);
    ASSERT_NE(box->defaultButton(), nullptr);
    EXPECT_EQ(box->standardButton(box->defaultButton()), c.preselected);
  }
  auto plain = BuildMessageBox("", "x", MsgKind::Plain, Buttons::Ok);
  EXPECT_EQ(plain->windowTitle(), QApplication::applicationName());
}

TEST(QtDialogs, ClosingABoxWithoutAButtonGivesTheAnswerThatChangesNothing) {
  EXPECT_EQ(AnswerFor(QMessageBox::Yes, Buttons::YesNo), Answer::Yes);
  EXPECT_EQ(AnswerFor(QMessageBox::No, Buttons::YesNo), Answer::No);
  EXPECT_EQ(AnswerFor(QMessageBox::Ok, Buttons::OkCancel), Answer::Ok);
  EXPECT_EQ(AnswerFor(QMessageBox::NoButton, Buttons::YesNo), Answer::No);
  EXPECT_EQ(AnswerFor(QMessageBox::NoButton, Buttons::OkCancel), Answer::Cancel);
  EXPECT_EQ(AnswerFor(QMessageBox::NoButton, Buttons::YesNoCancel), Answer::Cancel);
  EXPECT_EQ(AnswerFor(QMessageBox::NoButton, Buttons::Ok), Answer::Ok);
}

// Receives what QDesktopServices would hand to the desktop.
class UrlSink : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> opened;
 public Q_SLOTS:
  void open(const QUrl& url) { opened.append(url); }
};

TEST(QtDialogs, OnlyWebAddressesReachTheBrowser) {
  UrlSink sink;
  for (const char* scheme : {"http", "https", "file", "ftp", "javascript", "mailto"})
    QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &sink, "open");
  QtDialogs dialogs;
  EXPECT_TRUE(dialogs.openUrl("http://www.poslik.sk/"));
  EXPECT_TRUE(dialogs.openUrl("https://www.telekom.sk/sms"));
  for (const char* refused : {"file:///etc/passwd", "ftp://x.sk/", "javascript:alert(1)",
                              "mailto:a@b.sk", "http://", "www.poslik.sk", "http://a b.sk/"})
    EXPECT_FALSE(dialogs.openUrl(refused)) << refused;
  ASSERT_EQ(sink.opened.size(), 2);
  EXPECT_EQ(sink.opened[0], QUrl(QStringLiteral("http://www.poslik.sk/")));
  EXPECT_EQ(sink.opened[1], QUrl(QStringLiteral("https://www.telekom.sk/sms")));
  for (const char* scheme : {"http", "https", "file", "ftp", "javascript", "mailto"})
    QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

TEST(QtDialogs, AFileDialogCarriesItsTitleTypesAndSuffixAndFollowsAChangeOfType) {
  platform::FileDialogRequest request;
  request.caption = Utf8ToCp1250("Exportovať do");
  request.filters = {QStringLiteral("vCard 3.0 (*.vcf)"), QStringLiteral("vCard 2.1 (*.vcf)"),
                     QStringLiteral("CSV (*.csv)")};
  request.filterIndex = 2;
  request.defaultSuffix = QStringLiteral("vcf");
  std::vector<int> changes;
  request.typeChanged = [&changes](platform::FileDialogRequest& r) {
    changes.push_back(r.filterIndex);
    r.defaultSuffix = r.filterIndex == 3 ? QStringLiteral("csv") : QString();
  };
  auto save = BuildFileDialog(request, true);
  EXPECT_EQ(save->windowTitle(), QString::fromUtf8("Exportovať do"));
  EXPECT_EQ(save->acceptMode(), QFileDialog::AcceptSave);
  EXPECT_FALSE(save->testOption(QFileDialog::DontConfirmOverwrite)) << "asks before replacing";
  EXPECT_EQ(save->nameFilters(), request.filters);
  EXPECT_EQ(save->selectedNameFilter(), request.filters[1]);
  EXPECT_EQ(save->defaultSuffix(), QStringLiteral("vcf"));

  save->selectNameFilter(request.filters[2]);
  Q_EMIT save->filterSelected(request.filters[2]);
  EXPECT_EQ(changes, std::vector<int>{3});
  EXPECT_EQ(save->defaultSuffix(), QStringLiteral("csv"));

  EXPECT_FALSE(TakeFileDialogAnswer(*save, QDialog::Rejected, request));
  EXPECT_EQ(request.path, QString());
  const QString chosen = QDir::tempPath() + QStringLiteral("/kontakty.csv");
  save->selectFile(chosen);
  EXPECT_TRUE(TakeFileDialogAnswer(*save, QDialog::Accepted, request));
  EXPECT_EQ(request.path, chosen);
  EXPECT_EQ(request.filterIndex, 3);

  auto open = BuildFileDialog(request, false);
  EXPECT_EQ(open->acceptMode(), QFileDialog::AcceptOpen);
  EXPECT_EQ(open->fileMode(), QFileDialog::ExistingFile) << "only an existing file";
}

TEST(QtDialogs, FactsListTheInstalledFontFamilies) {
  QtFacts facts;
  const auto fonts = facts.installedFonts();
  EXPECT_FALSE(fonts.empty());
  EXPECT_EQ(fonts.size(), static_cast<size_t>(QFontDatabase::families().size()));
}

}  // namespace

#include "test_QtDialogs.moc"

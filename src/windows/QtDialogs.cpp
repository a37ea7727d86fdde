#include "windows/QtDialogs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFontDatabase>
#include <QInputDialog>
#include <QNetworkInformation>
#include <QUrl>

#include "core/CodePage.h"
#include "windows/PasswordMask.h"

using platform::Answer;
using platform::Buttons;
using platform::MsgKind;

namespace {

QMessageBox::Icon IconFor(MsgKind kind) {
  switch (kind) {
    case MsgKind::Plain:
      return QMessageBox::NoIcon;
    case MsgKind::Information:
      return QMessageBox::Information;
    case MsgKind::Warning:
      return QMessageBox::Warning;
    case MsgKind::Error:
      return QMessageBox::Critical;
    case MsgKind::Question:
      return QMessageBox::Question;
  }
  return QMessageBox::NoIcon;
}

QWidget* DialogParent() { return QApplication::activeWindow(); }

}  // namespace

std::unique_ptr<QMessageBox> BuildMessageBox(const std::string& heading, const std::string& text,
                                             MsgKind kind, Buttons buttons, QWidget* parent) {
  auto box = std::make_unique<QMessageBox>(parent);
  // A plain message box carries the program's title, as the desktop's own message box does.
  box->setWindowTitle(heading.empty() ? QApplication::applicationName() : FromCp1250(heading));
  box->setText(ToWidgetText(text));
  box->setIcon(IconFor(kind));
  switch (buttons) {
    case Buttons::Ok:
      box->setStandardButtons(QMessageBox::Ok);
      box->setDefaultButton(QMessageBox::Ok);
      break;
    case Buttons::OkCancel:
      box->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      box->setDefaultButton(QMessageBox::Ok);
      break;
    case Buttons::YesNo:
      box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      box->setDefaultButton(QMessageBox::No);
      break;
    case Buttons::YesNoCancel:
      box->setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      box->setDefaultButton(QMessageBox::Cancel);
      break;
  }
  return box;
}

Answer AnswerFor(QMessageBox::StandardButton pressed, Buttons buttons) {
  switch (pressed) {
    case QMessageBox::Ok:
      return Answer::Ok;
    case QMessageBox::Yes:
      return Answer::Yes;
    case QMessageBox::No:
      return Answer::No;
    case QMessageBox::Cancel:
      return Answer::Cancel;
    default:
      break;
  }
  // Closed by Escape or the title bar: the answer that changes nothing.
  switch (buttons) {
    case Buttons::Ok:
      return Answer::Ok;
    case Buttons::YesNo:
      return Answer::No;
    default:
      return Answer::Cancel;
  }
}

Answer QtDialogs::message(const std::string& heading, const std::string& text, MsgKind kind,
                          Buttons buttons) {
  auto box = BuildMessageBox(heading, text, kind, buttons, DialogParent());
  box->exec();
  return AnswerFor(box->standardButton(box->clickedButton()), buttons);
}

bool QtDialogs::passwordBox(const std::string& caption, const std::string& prompt,
                            std::string& value) {
  QInputDialog dialog(DialogParent());
  dialog.setWindowTitle(FromCp1250(caption));
  dialog.setLabelText(ToWidgetText(prompt));
  dialog.setTextEchoMode(QLineEdit::Password);
  MaskPasswordFields(dialog);
  if (dialog.exec() != QDialog::Accepted) return false;
  value = ToCp1250(dialog.textValue());
  return true;
}

bool QtDialogs::inputBox(const std::string& caption, const std::string& prompt,
                         std::string& value) {
  bool ok = false;
  const QString typed =
      QInputDialog::getText(DialogParent(), FromCp1250(caption), ToWidgetText(prompt),
                            QLineEdit::Normal, FromCp1250(value), &ok);
  if (ok) value = ToCp1250(typed);
  return ok;
}

std::unique_ptr<QFileDialog> BuildFileDialog(platform::FileDialogRequest& request, bool save,
                                             QWidget* parent) {
  auto dialog = std::make_unique<QFileDialog>(parent, FromCp1250(request.caption), request.path);
  // Qt's own dialog: a desktop's dialog may not tell the change of type while it is open,
  // and the default suffix follows the type.
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (!request.filters.isEmpty()) {
    dialog->setNameFilters(request.filters);
    if (request.filterIndex >= 1 && request.filterIndex <= request.filters.size())
      dialog->selectNameFilter(request.filters[request.filterIndex - 1]);
  }
  dialog->setDefaultSuffix(request.defaultSuffix);
  QFileDialog* shown = dialog.get();
  QObject::connect(shown, &QFileDialog::filterSelected, shown, [&request, shown](const QString& f) {
    request.filterIndex = int(request.filters.indexOf(f)) + 1;
    if (!request.typeChanged) return;
    request.typeChanged(request);
    shown->setDefaultSuffix(request.defaultSuffix);
  });
  return dialog;
}

bool TakeFileDialogAnswer(const QFileDialog& dialog, int result,
                          platform::FileDialogRequest& request) {
  const QStringList chosen = dialog.selectedFiles();
  if (result != QDialog::Accepted || chosen.isEmpty() || chosen.first().isEmpty()) return false;
  request.path = chosen.first();
  const qsizetype type = request.filters.indexOf(dialog.selectedNameFilter());
  if (type >= 0) request.filterIndex = int(type) + 1;
  return true;
}

bool QtDialogs::openFileName(platform::FileDialogRequest& request) {
  auto dialog = BuildFileDialog(request, false, DialogParent());
  const int result = dialog->exec();
  return TakeFileDialogAnswer(*dialog, result, request);
}

bool QtDialogs::saveFileName(platform::FileDialogRequest& request) {
  auto dialog = BuildFileDialog(request, true, DialogParent());
  const int result = dialog->exec();
  return TakeFileDialogAnswer(*dialog, result, request);
}

bool QtDialogs::openUrl(const std::string& url) {
  if (!platform::IsWebAddress(url)) return false;
  // Check what Qt parsed as well: only a well-formed web address reaches the desktop.
  const QUrl parsed(FromCp1250(url), QUrl::StrictMode);
  const QString scheme = parsed.scheme().toLower();
  if (!parsed.isValid() || parsed.host().isEmpty() ||
      (scheme != QStringLiteral("http") && scheme != QStringLiteral("https")))
    return false;
  return QDesktopServices::openUrl(parsed);
}

bool QtFacts::isOnline() {
  if (!QNetworkInformation::instance() && !QNetworkInformation::loadDefaultBackend()) return true;
  auto* info = QNetworkInformation::instance();
  // Without a backend that knows, assume a connection rather than block the update check.
  if (!info || info->reachability() == QNetworkInformation::Reachability::Unknown) return true;
  return info->reachability() == QNetworkInformation::Reachability::Online;
}

std::vector<std::string> QtFacts::installedFonts() {
  std::vector<std::string> fonts;
  for (const QString& family : QFontDatabase::families()) fonts.push_back(ToCp1250(family));
  return fonts;
}

void InstallQtPlatform() {
  platform::setDialogs(std::make_shared<QtDialogs>());
  platform::setFacts(std::make_shared<QtFacts>());
}

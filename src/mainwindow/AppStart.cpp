#include "mainwindow/AppStart.h"

#include "gateways/Registry.h"
#include "mainwindow/Main.h"
#include "store/Profile.h"

bool LoggingRequested(const QStringList& arguments) {
  return arguments.size() > 1 && arguments.at(1) == QStringLiteral("-log");
}

std::unique_ptr<TfrMain> StartPoslik(const QStringList& arguments,
                                     const ProfileDialogRunner& runProfileDialog) {
  // The profile that opens without asking is read once, to decide and to open it.
  std::unique_ptr<TMemStreamIniFile> opened;
  std::string profile = FindAutoProfile(&opened);
  if (profile.empty()) {
    TfrProfile dialog;
    if (!runProfileDialog(dialog)) return nullptr;
    profile = dialog.SelectedProfile();
  }
  BuildEngineRegistry();
  auto frMain = std::make_unique<TfrMain>(LoggingRequested(arguments));
  frMain->SetProfileName(profile);
  frMain->SetProfileDialogRunner(runProfileDialog);
  frMain->MainAppStart(std::move(opened));
  frMain->show();
  return frMain;
}

// The main window's side of the import and export window: its lists and the reload after a
// backup took the profile's place.
#include <QTreeWidget>

#include "mainwindow/ListEntries.h"
#include "mainwindow/Main.h"
#include "store/Profile.h"
#include "ui_Main.h"
#include "windows/SMSAccounts.h"
#include "windows/Setup.h"

void TfrMain::tbExportClick() {
  TfrExport frExport(*this, this);
  runModal_(frExport);
}

std::vector<ListEntry> TfrMain::ExportEntries(TExportItem list) const {
  return ListEntries(ListOfPage(int(list) - 1));
}

void TfrMain::AppendImported(TExportItem list, const std::vector<ListEntry>& entries) {
  QTreeWidget* view = ListOfPage(int(list) - 1);
  view->setUpdatesEnabled(false);
  QList<QTreeWidgetItem*> items;
  for (const ListEntry& entry : entries) items.append(NewListItem(entry));
  view->addTopLevelItems(items);
  view->setUpdatesEnabled(true);
  UpdateCount();
}

// The file holds another profile now: everything is read again from it, as it is; only a
// conversion it needs is written.
void TfrMain::ProfileReplaced() {
  seen_ = ProfileStampOf(ProfileName_);
  const auto doc = LoadProfile(ProfileName_);
  profileLoaded_ = !doc->LoadFailed();
  windowKeys_.emplace(*doc);
  ConvertSetup(*doc);
  frSetup_->Load(doc.get());
  frKonta_->Init(*doc);
  LoadAll(*doc);
  if (doc->Changed()) StoreProfile([](TMemStreamIniFile& stored) { ConvertSetup(stored); });
}

#pragma once
// The import and export window: the whole profile as a backup file, the address book as
// vCard or CSV, the history and the templates as CSV, out of the program and back in. The
// files and their reading live in store/ImportExport.h.

#include <QDialog>
#include <memory>
#include <string>
#include <vector>

#include "core/Platform.h"
#include "store/ImportExport.h"

namespace Ui {
class TfrExport;
}

// What the import and export window needs of the main window.
class IExportHost {
 public:
  virtual ~IExportHost() = default;
  // The open profile's name (Windows-1250).
  virtual const std::string& ProfileName() const = 0;
  // The entries of the address book, the history or the templates, in list order.
  virtual std::vector<ListEntry> ExportEntries(TExportItem list) const = 0;
  // Appends entries at the end of that list with its screen updates suspended, then
  // refreshes the header counter.
  virtual void AppendImported(TExportItem list, const std::vector<ListEntry>& entries) = 0;
  // The profile's file was replaced by a backup: the settings window, the accounts manager
  // and the lists read it again.
  virtual void ProfileReplaced() = 0;
};

class TfrExport : public QDialog {
  Q_OBJECT
 public:
  explicit TfrExport(IExportHost& host, QWidget* parent = nullptr);
  ~TfrExport() override;

  // Selects "Celý profil" and focuses the list; run whenever the window is shown.
  void FormShow();
  void bExportClick();
  void bImportClick();
  void bZrusitClick();
  // The save dialog's change of file type: for the address book types 1 and 2 propose
  // "vcf", type 3 "csv", any other none; for the other items "csv".
  void SaveDialogTypeChange(platform::FileDialogRequest& dialog) const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TExportItem Item() const;
  // The address book, the history and the templates.
  void ExportList(TExportItem item);
  void ImportList(TExportItem item);
  void ExportProfile();
  void ImportProfile();
  platform::FileDialogRequest SaveDialog() const;

  IExportHost& host_;
  std::unique_ptr<Ui::TfrExport> ui;
};

#include "windows/ExImport.h"

#include <cstddef>
#include <initializer_list>

#include "core/CodePage.h"
#include "ui_ExImport.h"
#include "windows/uVistaFuncs.h"

using platform::Buttons;
using platform::FileDialogRequest;
using platform::MsgKind;

namespace {

std::string T(const char* utf8) { return Utf8ToCp1250(utf8); }

void Tell(const std::string& text, MsgKind kind = MsgKind::Plain) {
  platform::dialogs().message("", text, kind, Buttons::Ok);
}

QStringList Filters(std::initializer_list<const char*> utf8) {
  QStringList filters;
  for (const char* filter : utf8) filters << QString::fromUtf8(filter);
  return filters;
}

const char kCsvFilter[] = "CSV súbor (*.csv)";
const char kBackupFilter[] = "Záložný súbor (*.zal)";

}  // namespace

TfrExport::TfrExport(IExportHost& host, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      host_(host),
      ui(std::make_unique<Ui::TfrExport>()) {
  ui->setupUi(this);
  ApplyModernFont(this);
  connect(ui->bExport, &QPushButton::clicked, this, &TfrExport::bExportClick);
  connect(ui->bImport, &QPushButton::clicked, this, &TfrExport::bImportClick);
  connect(ui->bZrusit, &QPushButton::clicked, this, &TfrExport::bZrusitClick);
}

TfrExport::~TfrExport() = default;

void TfrExport::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TfrExport::FormShow() {
  ui->cbTyp->setCurrentIndex(0);
  ui->cbTyp->setFocus();
}

void TfrExport::bZrusitClick() { reject(); }

TExportItem TfrExport::Item() const { return TExportItem(ui->cbTyp->currentIndex()); }

void TfrExport::SaveDialogTypeChange(FileDialogRequest& dialog) const {
  if (Item() != TExportItem::Contacts)
    dialog.defaultSuffix = QStringLiteral("csv");
  else if (dialog.filterIndex == 1 || dialog.filterIndex == 2)
    dialog.defaultSuffix = QStringLiteral("vcf");
  else if (dialog.filterIndex == 3)
    dialog.defaultSuffix = QStringLiteral("csv");
  else
    dialog.defaultSuffix.clear();
}

FileDialogRequest TfrExport::SaveDialog() const {
  FileDialogRequest dialog;
  dialog.caption = T("Exportovať do");
  dialog.typeChanged = [this](FileDialogRequest& d) { SaveDialogTypeChange(d); };
  return dialog;
}

void TfrExport::bExportClick() {
  if (Item() == TExportItem::Profile)
    ExportProfile();
  else
    ExportList(Item());
}

void TfrExport::bImportClick() {
  if (Item() == TExportItem::Profile)
    ImportProfile();
  else
    ImportList(Item());
}

void TfrExport::ExportProfile() {
  FileDialogRequest dialog;
  dialog.caption = T("Vytvoriť zálohu do");
  dialog.filters = Filters({kBackupFilter});
  dialog.defaultSuffix = QStringLiteral("zal");
  if (!platform::dialogs().saveFileName(dialog)) return;
  Tell(ExportProfileBackup(host_.ProfileName(), dialog.path).Message);
}

void TfrExport::ExportList(TExportItem item) {
  FileDialogRequest dialog = SaveDialog();
  if (item == TExportItem::Contacts) {
    dialog.filters = Filters({"vCard 3.0 súbor (*.vcf)", "vCard 2.1 súbor (*.vcf)", kCsvFilter});
    dialog.defaultSuffix = QStringLiteral("vcf");
  } else {
    dialog.filters = Filters({kCsvFilter});
    dialog.defaultSuffix = QStringLiteral("csv");
  }
  dialog.filterIndex = 1;
  if (!platform::dialogs().saveFileName(dialog)) return;
  const TContactFormat format = item == TExportItem::Contacts
                                    ? ContactExportFormat(dialog.path, dialog.filterIndex == 2)
                                    : TContactFormat::Csv;
  Tell(ExportListFile(item, host_.ExportEntries(item), dialog.path, format).Message);
}

void TfrExport::ImportProfile() {
  FileDialogRequest dialog;
  dialog.caption = T("Načítať zalohu z");
  dialog.filters = Filters({kBackupFilter});
  if (!platform::dialogs().openFileName(dialog)) return;
  const TBackupImportResult result = ImportProfileBackup(
      host_.ProfileName(), dialog.path, ConfirmProfileOverwrite, AskBackupPassword);
  switch (result.Outcome) {
    case TBackupImport::Declined:
      return;
    case TBackupImport::Imported:
      host_.ProfileReplaced();
      Tell(result.Message);
      return;
    case TBackupImport::Refused:
      Tell(result.Message, MsgKind::Warning);
      return;
    case TBackupImport::CopyFailed:
      Tell(result.Message);
      return;
  }
}

void TfrExport::ImportList(TExportItem item) {
  FileDialogRequest dialog;
  dialog.caption = T("Importovať z");
  dialog.filters = item == TExportItem::Contacts ? Filters({"vCard súbor (*.vcf)", kCsvFilter})
                                                 : Filters({kCsvFilter});
  if (!platform::dialogs().openFileName(dialog)) return;
  std::vector<ListEntry> entries = host_.ExportEntries(item);
  const size_t before = entries.size();
  const TContactFormat format =
      item == TExportItem::Contacts ? ContactImportFormat(dialog.path) : TContactFormat::Csv;
  const TExchangeResult result = ImportListFile(item, entries, dialog.path, format);
  if (!result.Ok) {
    Tell(result.Message, MsgKind::Error);
    return;
  }
  host_.AppendImported(
      item, std::vector<ListEntry>(entries.begin() + std::ptrdiff_t(before), entries.end()));
  Tell(result.Message);
}

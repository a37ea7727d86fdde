#include "windows/Upgrade.h"

#include <algorithm>

#include "core/CodePage.h"
#include "core/Platform.h"
#include "core/Version.h"
#include "flow/Updater.h"
#include "ui_Upgrade.h"
#include "windows/LayoutScale.h"
#include "windows/WinColors.h"
#include "windows/uVistaFuncs.h"

namespace {

// The address field grows with its text up to this width and scrolls beyond it.
constexpr int kMaxLinkWidth = 640;

}  // namespace

TfrUpgrade::TfrUpgrade(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ui(std::make_unique<Ui::TfrUpgrade>()) {
  ui->setupUi(this);
  ScaleFixedSizes(*this);
  FormCreate();
}

TfrUpgrade::~TfrUpgrade() = default;

void TfrUpgrade::FormCreate() {
  // A borderless read-only edit on the window's colour: it reads as a label, and the address
  // can still be selected and copied.
  SetColor(ui->eLink, QPalette::Base, palette().color(QPalette::Window));
  ApplyModernFont(this);
  connect(ui->bDownload, &QPushButton::clicked, this, &TfrUpgrade::bDownloadClick);
  connect(ui->bOK, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrUpgrade::ShowRelease(const TNewRelease& release) {
  ui->lOldVersionText->setText(QString::fromUtf8(kVersionText));
  ui->lNewVersionText->setText(FromCp1250(release.Name + " " + release.Version));
  SetDownloadURL(release.URL);
}

void TfrUpgrade::SetDownloadURL(const std::string& url) {
  url_ = url;
  const QString text = FromCp1250(url);
  ui->eLink->setText(text);
  ui->eLink->setCursorPosition(0);
  const int room = ui->eLink->fontMetrics().horizontalAdvance(text) + 8;
  ui->eLink->setMinimumWidth(std::min(room, Scaled(kMaxLinkWidth)));
  ui->bDownload->setToolTip(text);
}

void TfrUpgrade::bDownloadClick() { platform::OpenWebAddress(url_); }

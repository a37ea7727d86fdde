#include "windows/About.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>

#include "core/CodePage.h"
#include "core/Config.h"
#include "core/Platform.h"
#include "core/Version.h"
#include "ui_About.h"
#include "windows/HandCursor.h"
#include "windows/LayoutScale.h"
#include "windows/WinColors.h"
#include "windows/uVistaFuncs.h"

namespace {

const QColor kDarkGrey(0x3B, 0x3B, 0x3B);
const QColor kLinkGrey(0x78, 0x78, 0x78);

}  // namespace

TfrAbout::TfrAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      ui(std::make_unique<Ui::TfrAbout>()) {
  ui->setupUi(this);
  ScaleFixedSizes(*this);
  FormCreate();
}

TfrAbout::~TfrAbout() = default;

void TfrAbout::FormCreate() {
  QFont title(QStringLiteral("Tahoma"));
  title.setBold(true);
  title.setPixelSize(17);
  ui->lAppTitle->setFont(title);
  SetColor(ui->lAppTitle, QPalette::WindowText, Qt::gray);
  SetColor(ui->pWhite, QPalette::Window, Qt::white);
  SetColor(ui->shLine, QPalette::Window, kDarkGrey);
  SetColor(ui->lAppVersion, QPalette::WindowText, kDarkGrey);
  SetColor(ui->lKontakt, QPalette::WindowText, kDarkGrey);
  SetColor(ui->lHomePage, QPalette::WindowText, kLinkGrey);

  // The program's own logo, as the whole application carries it.
  const QIcon logo = QApplication::windowIcon().isNull()
                         ? style()->standardIcon(QStyle::SP_MessageBoxInformation)
                         : QApplication::windowIcon();
  setWindowIcon(logo);
  ui->iLogo->setPixmap(logo.pixmap(32, 32));

  ui->lAppVersion->setText(QString::fromLatin1(kVersionCaption));
  ui->lHomePage->setText(FromCp1250(Cfg("HomePageURL")));
  ui->lHomePage->setProperty("tag", 1);
  SetHandCursor(ui->lHomePage);
  for (QLabel* label : {ui->lKontakt, ui->lHomePage}) label->installEventFilter(this);

  ApplyModernFont(this);
  for (QLabel* label : findChildren<QLabel*>()) ApplyModernLabelFont(label);

  connect(ui->bOK, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrAbout::URLOpen(QObject* sender) {
  if (sender->property("tag").toInt() != 1) return;
  platform::OpenWebAddress(Cfg("HomePageURL"));
}

bool TfrAbout::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
    URLOpen(watched);
  return QDialog::eventFilter(watched, event);
}

#include "windows/SMSAccountDetail.h"

#include <QMouseEvent>

#include "core/CodePage.h"
#include "core/Platform.h"
#include "ui_SMSAccountDetail.h"
#include "windows/HandCursor.h"
#include "windows/LayoutScale.h"
#include "windows/WinColors.h"

TfSMSAccountDetail::TfSMSAccountDetail(QWidget* parent)
    : QFrame(parent), ui(std::make_unique<Ui::TfSMSAccountDetail>()) {
  ui->setupUi(this);
  ScaleFixedSizes(*this);
  SetHandCursor(ui->lUrl);
  ui->lUrl->installEventFilter(this);
}

TfSMSAccountDetail::~TfSMSAccountDetail() = default;

void TfSMSAccountDetail::SetTitle(const QString& text) { ui->lTitle->setText(text); }
void TfSMSAccountDetail::SetDescription(const QString& text) { ui->lDescription->setText(text); }
void TfSMSAccountDetail::SetInfo(const QString& text) { ui->lInfo->setText(text); }
void TfSMSAccountDetail::SetWebSite(const QString& site) { ui->lUrl->setText(site); }

void TfSMSAccountDetail::SetAccentColor(std::uint32_t color) {
  const QColor c = WinColor(color);
  SetColor(this, QPalette::Window, c);  // shows as the border around the back panel
  SetColor(ui->lTitle, QPalette::WindowText, c);
  SetColor(ui->lUrl, QPalette::WindowText, c);
}

void TfSMSAccountDetail::SetBackColor(std::uint32_t color) {
  SetColor(ui->pBack, QPalette::Window, WinColor(color));
}

void TfSMSAccountDetail::OpenURL(const std::string& address) { platform::OpenWebAddress(address); }

void TfSMSAccountDetail::lUrlClick() { OpenURL("http://" + ToCp1250(ui->lUrl->text()) + "/"); }

bool TfSMSAccountDetail::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ui->lUrl && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
    lUrlClick();
  return QFrame::eventFilter(watched, event);
}

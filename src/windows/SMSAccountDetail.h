#pragma once
// The detail frame of the accounts manager: what the selected account type is, in the type's
// colours, with a link to the service's web site.

#include <QColor>
#include <QFrame>
#include <cstdint>
#include <memory>
#include <string>

namespace Ui {
class TfSMSAccountDetail;
}

class TfSMSAccountDetail : public QFrame {
  Q_OBJECT
 public:
  explicit TfSMSAccountDetail(QWidget* parent = nullptr);
  ~TfSMSAccountDetail() override;

  void SetTitle(const QString& text);
  void SetDescription(const QString& text);
  void SetInfo(const QString& text);
  // The site as a bare host name; the link opens "http://" + site + "/".
  void SetWebSite(const QString& site);
  // The 2-pixel border, the title and the link.
  void SetAccentColor(std::uint32_t color);
  // The back panel.
  void SetBackColor(std::uint32_t color);

  // Opens address (Windows-1250) in the web browser.
  void OpenURL(const std::string& address);
  void lUrlClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::unique_ptr<Ui::TfSMSAccountDetail> ui;
};

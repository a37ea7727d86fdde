#pragma once
// The new-version window: the newer release a description names, this release's version and
// the download address, which opens in the browser only when the user asks for it.

#include <QDialog>
#include <memory>
#include <string>

struct TNewRelease;

namespace Ui {
class TfrUpgrade;
}

class TfrUpgrade : public QDialog {
  Q_OBJECT
 public:
  explicit TfrUpgrade(QWidget* parent = nullptr);
  ~TfrUpgrade() override;

  // The release offered: its name and version, this release's version text, its address.
  void ShowRelease(const TNewRelease& release);
  // Stores the address (Windows-1250) and shows it, exactly as given, in eLink and as the
  // hint of bDownload.
  void SetDownloadURL(const std::string& url);
  const std::string& DownloadURL() const { return url_; }

  // Hands the stored address to the browser.
  void bDownloadClick();

 private:
  void FormCreate();

  std::unique_ptr<Ui::TfrUpgrade> ui;
  std::string url_;
};

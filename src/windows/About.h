#pragma once
// The about window: product name, version and the home-page link.

#include <QDialog>
#include <memory>

namespace Ui {
class TfrAbout;
}

class TfrAbout : public QDialog {
  Q_OBJECT
 public:
  explicit TfrAbout(QWidget* parent = nullptr);
  ~TfrAbout() override;

  // Opens the home page when sender's "tag" property is 1; other controls do nothing.
  void URLOpen(QObject* sender);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormCreate();

  std::unique_ptr<Ui::TfrAbout> ui;
};

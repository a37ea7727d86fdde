#pragma once
// Small widgets of the main window: the tinted frame panels, clickable labels and the
// account combo's painter.

#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QStyledItemDelegate>
#include <QTimer>
#include <functional>

#include "flow/Composer.h"
#include "windows/WinColors.h"

// A decorative frame that takes its colours from the palette on every paint: tag 1 is a
// light tint of the highlight colour, any other tag a shade of the button face.
class TShapePanel : public QFrame {
  Q_OBJECT
  Q_PROPERTY(int tag READ tag WRITE setTag)
 public:
  explicit TShapePanel(QWidget* parent = nullptr);
  int tag() const { return tag_; }
  void setTag(int tag);

  // The colours a panel with this tag paints with, for the given palette.
  static QColor FillColor(const QPalette& palette, int tag);
  static QColor BorderColor(const QPalette& palette, int tag);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int tag_ = 0;
};

// A label that reports a click of the left mouse button.
class TClickLabel : public QLabel {
  Q_OBJECT
 public:
  explicit TClickLabel(QWidget* parent = nullptr);

 Q_SIGNALS:
  void clicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool pressed_ = false;
};

// The waiting bar of the status page: a band of gradient that moves one step every 20 ms
// while the bar is active and shown.
class TWaitingBar : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kStepMs = 20;
  explicit TWaitingBar(QWidget* parent = nullptr);
  // Puts the band back to its start.
  void Restart();
  void SetActive(bool active);
  bool IsActive() const { return active_; }
  bool IsAnimating() const { return timer_.isActive(); }
  int Position() const { return position_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void Step();
  void UpdateTimer();
  QTimer timer_;
  bool active_ = false;
  int position_ = 0;
};

// Paints the entries of the account combo: each on its account type's background colour,
// unless it is selected or has the focus, with its text 2 pixels from the left edge.
class TAccountItemDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using BackColorOf = std::function<QColor(const QModelIndex&)>;
  explicit TAccountItemDelegate(BackColorOf backColor, QObject* parent = nullptr);
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;

 private:
  BackColorOf backColor_;
};

// The program's icon: a speech bubble, in the sizes of the icon theme (16 to 256 pixels).
QIcon AppIcon();
// The tray icon: the bubble in flat colours for a panel (16 to 64 pixels).
QIcon TrayImage();

// The logo of an operator beside the composer's counters; a null pixmap for none.
inline constexpr QSize kOperatorLogoSize{60, 28};
QPixmap OperatorLogoPixmap(TOperatorLogo logo);

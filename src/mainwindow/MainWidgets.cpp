#include "mainwindow/MainWidgets.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace {

QColor Mix(const QColor& a, const QColor& b, double weightOfB) {
  auto ch = [&](int x, int y) { return static_cast<int>(x + (y - x) * weightOfB + 0.5); };
  return QColor(ch(a.red(), b.red()), ch(a.green(), b.green()), ch(a.blue(), b.blue()));
}

}  // namespace

TShapePanel::TShapePanel(QWidget* parent) : QFrame(parent) { setFrameShape(QFrame::NoFrame); }

void TShapePanel::setTag(int tag) {
  tag_ = tag;
  update();
}

QColor TShapePanel::FillColor(const QPalette& palette, int tag) {
  if (tag == 1) return Mix(palette.color(QPalette::Highlight), Qt::white, 0.85);
  return palette.color(QPalette::Button);
}

QColor TShapePanel::BorderColor(const QPalette& palette, int tag) {
  if (tag == 1) return Mix(palette.color(QPalette::Highlight), Qt::white, 0.55);
  return palette.color(QPalette::Button).darker(125);
}

void TShapePanel::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  p.setPen(BorderColor(palette(), tag_));
  p.setBrush(FillColor(palette(), tag_));
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  QFrame::paintEvent(event);
}

TClickLabel::TClickLabel(QWidget* parent) : QLabel(parent) { setCursor(Qt::PointingHandCursor); }

void TClickLabel::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton;
  QLabel::mousePressEvent(event);
}

void TClickLabel::mouseReleaseEvent(QMouseEvent* event) {
  const bool click =
      pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  pressed_ = false;
  QLabel::mouseReleaseEvent(event);
  if (click) Q_EMIT clicked();
}

TAccountItemDelegate::TAccountItemDelegate(BackColorOf backColor, QObject* parent)
    : QStyledItemDelegate(parent), backColor_(std::move(backColor)) {}

void TAccountItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
  const bool marked = option.state & (QStyle::State_Selected | QStyle::State_HasFocus);
  painter->save();
  if (marked) {
    painter->fillRect(option.rect, option.palette.brush(QPalette::Highlight));
    painter->setPen(option.palette.color(QPalette::HighlightedText));
  } else {
    const QColor back = backColor_ ? backColor_(index) : QColor();
    painter->fillRect(option.rect, back.isValid() ? QBrush(back) : option.palette.base());
    painter->setPen(option.palette.color(QPalette::Text));
  }
  painter->setFont(option.font);
  const QRect textRect = option.rect.adjusted(2, 0, 0, 0);
  painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                    index.data(Qt::DisplayRole).toString());
  painter->restore();
}

// The images are compiled into the windows' static library; naming the resource's
// initializer here links it into every program that shows them.
static void LinkImages() {
  static const bool linked = [] {
    Q_INIT_RESOURCE(poslik_images);
    return true;
  }();
  (void)linked;
}

static QIcon IconOfSizes(const QString& name, std::initializer_list<int> sizes) {
  LinkImages();
  QIcon icon;
  for (int size : sizes)
    icon.addFile(QStringLiteral(":/icons/%1-%2.png").arg(name).arg(size), QSize(size, size));
  return icon;
}

QIcon AppIcon() {
  return IconOfSizes(QStringLiteral("poslik"), {16, 22, 24, 32, 48, 64, 128, 256});
}

QIcon TrayImage() { return IconOfSizes(QStringLiteral("tray"), {16, 22, 24, 32, 48, 64}); }

TWaitingBar::TWaitingBar(QWidget* parent) : QWidget(parent) {
  timer_.setInterval(kStepMs);
  connect(&timer_, &QTimer::timeout, this, &TWaitingBar::Step);
}

void TWaitingBar::Restart() {
  position_ = 0;
  update();
}

void TWaitingBar::SetActive(bool active) {
  active_ = active;
  UpdateTimer();
}

void TWaitingBar::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  UpdateTimer();
}

void TWaitingBar::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  UpdateTimer();
}

// The timer runs only while there is something to animate.
void TWaitingBar::UpdateTimer() {
  if (active_ && isVisible())
    timer_.start();
  else
    timer_.stop();
}

void TWaitingBar::Step() {
  position_ = (position_ + 4) % std::max(width() * 2, 8);
  update();
}

void TWaitingBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect r = rect().adjusted(0, 0, -1, -1);
  p.fillRect(r, palette().color(QPalette::Base));
  const int band = std::max(width() / 3, 8);
  const int x = position_ - band;
  QLinearGradient gradient(x, 0, x + band, 0);
  const QColor accent = palette().color(QPalette::Highlight);
  gradient.setColorAt(0, palette().color(QPalette::Base));
  gradient.setColorAt(0.5, accent);
  gradient.setColorAt(1, palette().color(QPalette::Base));
  p.fillRect(QRect(x, 0, band, height()).intersected(r), gradient);
  p.setPen(palette().color(QPalette::Mid));
  p.drawRect(r);
}

QPixmap OperatorLogoPixmap(TOperatorLogo logo) {
  const char* name = nullptr;
  switch (logo) {
    case TOperatorLogo::Telekom:
      name = "telekom";
      break;
    case TOperatorLogo::Orange:
      name = "orange";
      break;
    case TOperatorLogo::O2:
      name = "o2";
      break;
    default:
      return QPixmap();
  }
  LinkImages();
  // QIcon picks the "@2x" file on a screen with twice the pixels.
  const QIcon icon(QStringLiteral(":/logos/%1.png").arg(QLatin1String(name)));
  return icon.pixmap(kOperatorLogoSize, qGuiApp ? qGuiApp->devicePixelRatio() : 1.0);
}

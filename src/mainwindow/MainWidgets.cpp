#include "mainwindow/MainWidgets.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

QColor Mix(const QColor& a, const QColor& b, double weightOfB) {
  auto ch = [&](int x, int y) { return static_cast<int>(x + (y - x) * weightOfB + 0.5); };
  return QColor(ch(a.red(), b.red()), ch(a.green(), b.green()), ch(a.blue(), b.blue()));
}

}  // namespace

TShapePanel::TShapePanel(QWidget* parent) : QFrame(parent) {
  setFrameShape(QFrame::NoFrame);
}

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
  const bool click = pressed_ && event->button() == Qt::LeftButton &&
                     rect().contains(event->position().toPoint());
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

QColor FromWinColor(unsigned long value) {
  return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                static_cast<int>((value >> 16) & 0xFF));
}

QIcon AppIcon() {
  QIcon icon;
  for (int size : {16, 24, 32, 48, 64}) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 32.0, size / 32.0);
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(2, 3, 28, 19), 5, 5);
    QPainterPath tail;
    tail.moveTo(8, 21);
    tail.lineTo(6, 30);
    tail.lineTo(16, 21);
    tail.closeSubpath();
    p.setPen(QPen(QColor(0x1f, 0x5f, 0xa8), 1.5));
    p.setBrush(QColor(0x4a, 0x90, 0xd9));
    p.drawPath(bubble.united(tail));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    for (int x : {9, 16, 23}) p.drawEllipse(QPointF(x, 12.5), 2.2, 2.2);
    icon.addPixmap(pm);
  }
  return icon;
}

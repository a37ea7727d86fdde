// The program's pictures come from the compiled-in resource: the application icon and the tray
// icon in every size, the operators' badges, and the main window shows them.
#include <gtest/gtest.h>

#include <QImage>
#include <QSystemTrayIcon>
#include <vector>

#include "mainwindow/MainWidgets.h"
#include "support/MainWindowTest.h"

namespace {

// Whether the image has drawn pixels, not only transparent ones.
bool HasPaint(const QImage& image) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) > 0) return true;
  return false;
}

std::vector<int> Widths(const QIcon& icon) {
  std::vector<int> widths;
  for (const QSize& size : icon.availableSizes()) widths.push_back(size.width());
  return widths;
}

}  // namespace

TEST(Images, TheIconsComeInEverySizeTheyAreMadeFor) {
  struct Case {
    const char* what;
    QIcon icon;
    std::vector<int> sizes;
  };
  const Case cases[] = {
      {"application icon", AppIcon(), {16, 22, 24, 32, 48, 64, 128, 256}},
      {"tray icon", TrayImage(), {16, 22, 24, 32, 48, 64}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Widths(c.icon), c.sizes);
    for (int size : c.sizes) {
      // A file missing from the resource leaves a null pixmap of the size asked for.
      const QImage image = c.icon.pixmap(QSize(size, size), 1.0).toImage();
      EXPECT_EQ(image.size(), QSize(size, size)) << size;
      EXPECT_TRUE(HasPaint(image)) << size;
    }
  }
}

TEST(Images, EachOperatorHasABadgeOfItsOwn) {
  EXPECT_TRUE(OperatorLogoPixmap(TOperatorLogo::None).isNull());
  std::vector<QImage> badges;
  for (TOperatorLogo logo : {TOperatorLogo::Telekom, TOperatorLogo::Orange, TOperatorLogo::O2}) {
    const QPixmap pm = OperatorLogoPixmap(logo);
    ASSERT_FALSE(pm.isNull()) << static_cast<int>(logo);
    EXPECT_EQ(pm.deviceIndependentSize().toSize(), kOperatorLogoSize);
    EXPECT_TRUE(HasPaint(pm.toImage()));
    badges.push_back(pm.toImage().convertToFormat(QImage::Format_ARGB32));
  }
  for (size_t i = 0; i < badges.size(); ++i)
    for (size_t j = i + 1; j < badges.size(); ++j) EXPECT_NE(badges[i], badges[j]) << i << j;
}

class ImagesOfTheWindow : public MainWindowTest {};

TEST_F(ImagesOfTheWindow, TheWindowAndTheTrayShowTheirIcons) {
  Open({});
  EXPECT_EQ(Widths(frMain->windowIcon()), Widths(AppIcon()));
  auto* tray = frMain->findChild<QSystemTrayIcon*>(QStringLiteral("TrayIcon"));
  ASSERT_NE(tray, nullptr);
  EXPECT_EQ(Widths(tray->icon()), Widths(TrayImage()));
  EXPECT_EQ(tray->icon().pixmap(22, 22).toImage(), TrayImage().pixmap(22, 22).toImage());
}

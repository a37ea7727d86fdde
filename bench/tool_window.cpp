// poslik-bench-window: the window's side of scripts/bench-profiles.sh. Prints when the window
// has been shown (CLOCK_REALTIME, nanoseconds, so that the script can count from the
// process's start) and how long closing took, then ends.
//   poslik DATADIR   the main window on the only profile of DATADIR
//   bare ENTRIES     a bare Qt window with a tree of that many history rows, for comparison
#include <QApplication>
#include <QTimer>
#include <QTreeWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include "ProfileContent.h"
#include "core/CodePage.h"
#include "mainwindow/AppStart.h"
#include "mainwindow/Main.h"
#include "windows/QtDialogs.h"

namespace {

long long RealtimeNs() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec * 1000000000LL + now.tv_nsec;
}

// Once the event loop runs with the window shown: the time, then close it and time that.
int ShownThenClosed(QWidget& window, const std::function<void()>& release) {
  QTimer::singleShot(0, [&] {
    std::printf("shown %lld\n", RealtimeNs());
    const auto start = std::chrono::steady_clock::now();
    window.close();
    release();
    std::printf("closed %.3f\n",
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
    std::fflush(stdout);
    QCoreApplication::exit(0);
  });
  return QApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const std::string mode = argc > 2 ? argv[1] : "";
  if (mode == "poslik") {
    qputenv("POSLIK_DATA_DIR", QByteArray(argv[2]) + "/");
    InstallQtPlatform();
    std::unique_ptr<TfrMain> frMain =
        StartPoslik({QStringLiteral("poslik")}, [](TfrProfile&) { return false; });
    if (!frMain) return 1;
    return ShownThenClosed(*frMain, [&frMain] { frMain.reset(); });
  }
  if (mode == "bare") {
    auto tree = std::make_unique<QTreeWidget>();
    tree->setColumnCount(4);
    QList<QTreeWidgetItem*> items;
    const int rows = std::atoi(argv[2]);
    for (int i = 0; i < rows; ++i) {
      const ListEntry e = bench::HistoryRow(i);
      QStringList texts{FromCp1250(e.Caption)};
      for (const std::string& sub : e.SubItems) texts << FromCp1250(sub);
      items << new QTreeWidgetItem(texts);
    }
    tree->addTopLevelItems(items);
    tree->resize(800, 500);
    tree->show();
    return ShownThenClosed(*tree, [&tree] { tree.reset(); });
  }
  std::fprintf(stderr, "usage: %s poslik DATADIR | bare ENTRIES\n", argv[0]);
  return 2;
}

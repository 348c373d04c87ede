// Where the window goes in a screen's available area, given its frame: the
// frame (title bar and borders) must end inside the area too, whether the
// window manager has drawn it yet or not. Offscreen windows have no frame, so
// this is the placement alone.
#include <optional>

#include <QTest>

#include "GuiTestSupport.h"
#include "gui/ScreenFit.h"

namespace {

using tavelune::gui::PlaceInArea;

struct PlacementCase {
  const char* name;
  QRect area;
  QMargins frame;  // what the window manager has drawn so far
  QSize wanted;
  QSize minimum;
  std::optional<QPoint> corner;
  QMargins drawn;  // the frame it ends up with
  std::optional<QSize> size;
  std::optional<QPoint> at;
};

// Fluxbox: a 20 px toolbar at the bottom of 1366 x 768, a title bar of 19 px
// and borders of 1 px.
const QRect kFluxboxArea{0, 0, 1366, 748};
const QMargins kFluxboxFrame{1, 19, 1, 1};
// Windows at 150 % on 1920 x 1080: 1280 x 720 logical pixels above a taskbar of 40.
const QRect kTaskbarArea{0, 0, 1280, 680};
const QMargins kWindowsFrame{8, 31, 8, 8};
const QSize kTall{515, 900};
const QSize kMinimum{515, 420};

}  // namespace

class WindowPlacementTest : public QObject {
  Q_OBJECT

 private slots:
  void frameEndsInsideTheArea() {
    const PlacementCase cases[] = {
        // Too tall for the area: the client area gives up what the frame takes.
        {"framed under fluxbox", kFluxboxArea, kFluxboxFrame, kTall, kMinimum, QPoint(417, 0),
         kFluxboxFrame, QSize(515, 728), QPoint(417, 0)},
        {"framed above the Windows taskbar", kTaskbarArea, kWindowsFrame, kTall, kMinimum,
         QPoint(300, 0), kWindowsFrame, QSize(515, 641), QPoint(300, 0)},
        // Shown, but the window manager has not drawn the frame yet: the fit
        // leaves room for one, so the frame drawn afterwards still ends inside.
        {"not yet framed under fluxbox", kFluxboxArea, QMargins(), kTall, kMinimum, QPoint(417, 0),
         kFluxboxFrame, std::nullopt, std::nullopt},
        {"not yet shown on Windows", kTaskbarArea, QMargins(), kTall, kMinimum, std::nullopt,
         kWindowsFrame, QSize(515, 641), std::nullopt},
        // Room enough: the size asked for, where the user left it.
        {"fits where it is", QRect(0, 0, 1920, 1160), kWindowsFrame, QSize(515, 700), kMinimum,
         QPoint(100, 100), kWindowsFrame, QSize(515, 700), QPoint(100, 100)},
        {"dragged past the bottom right", kFluxboxArea, kFluxboxFrame, QSize(515, 600), kMinimum,
         QPoint(1200, 500), kFluxboxFrame, QSize(515, 600), QPoint(1366 - 517, 748 - 620)},
        // A second screen right of the first, its panel on top.
        {"centred on a second screen", QRect(1920, 40, 1366, 728), kFluxboxFrame, kTall, kMinimum,
         std::nullopt, kFluxboxFrame, QSize(515, 708), std::nullopt},
    };
    for (const PlacementCase& c : cases) {
      const auto placement = PlaceInArea(c.area, c.frame, c.wanted, c.minimum, c.corner);
      const QRect outer(placement.corner, placement.size.grownBy(c.drawn));
      QVERIFY2(c.area.contains(outer),
               qPrintable(QString::fromUtf8(c.name) + ": frame " + guitest::Describe(outer) +
                          " in " + guitest::Describe(c.area)));
      QVERIFY2(placement.size.height() >= c.minimum.height(), c.name);
      QVERIFY2(placement.maximum.height() + c.drawn.top() + c.drawn.bottom() <= c.area.height(),
               c.name);
      if (c.size) QVERIFY2(placement.size == *c.size, c.name);
      if (c.at) QVERIFY2(placement.corner == *c.at, c.name);
    }
  }

  // A screen smaller than the window's minimum: the minimum is kept and the
  // title bar stays on the screen, so the window can still be moved.
  void theMinimumWinsOverASmallScreen() {
    const QRect area(0, 0, 800, 400);
    const auto placement = PlaceInArea(area, kFluxboxFrame, kTall, kMinimum, QPoint(-50, 200));
    QCOMPARE(placement.size, kMinimum);
    QCOMPARE(placement.maximum.height(), kMinimum.height());
    QCOMPARE(placement.corner, QPoint(0, 0));
  }
};

TAVELUNE_GUI_TEST(WindowPlacementTest);
#include "WindowPlacementTest.moc"

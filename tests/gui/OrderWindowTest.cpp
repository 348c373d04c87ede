// The order window as built: controls, defaults, sizes, fonts, theme, menu
// and the menu's actions.
#include <memory>

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRawFont>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "BuildConfig.h"
#include "GuiTestSupport.h"
#include "engine/SmbcApi.h"
#include "engine/session/Log.h"
#include "gui/ControlKeys.h"
#include "gui/GuiApi.h"

// The window's control keys, by name.
using namespace tavelune::gui;

namespace {

// Without this decoding, the Japanese literals could not be compared with the window's QString
// texts.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// The nearest frame around `widget`.
QGroupBox* FrameOf(QWidget* widget) {
  // The search starts at the parent, so a frame passed in yields the frame around it and not
  // itself. It gives null when no frame is found up to the window.
  for (QWidget* w = widget->parentWidget(); w; w = w->parentWidget())
    if (auto* frame = qobject_cast<QGroupBox*>(w)) return frame;
  return nullptr;
}

// Searches depth first for the innermost layout that holds the widget directly. An item that is a
// widget or a spacer has no layout of its own, so the recursive call gets null and returns at
// once.
QLayout* LayoutHolding(QLayout* layout, QWidget* widget) {
  if (!layout) return nullptr;
  if (layout->indexOf(widget) >= 0) return layout;
  for (int i = 0; i < layout->count(); ++i)
    if (QLayout* found = LayoutHolding(layout->itemAt(i)->layout(), widget)) return found;
  return nullptr;
}

// The widget placed right after `widget` in its row, if any.
QWidget* NextInRow(QWidget* widget) {
  // The search starts at the parent's top layout, since the row is usually a layout nested inside
  // it.
  QLayout* row = LayoutHolding(widget->parentWidget()->layout(), widget);
  if (!row) return nullptr;
  // For the last widget the index lies past the end, where itemAt returns null. A spacer or nested
  // layout in that place also gives null, as its item holds no widget.
  QLayoutItem* next = row->itemAt(row->indexOf(widget) + 1);
  return next ? next->widget() : nullptr;
}

// Lists only the entries of the drop-down; text typed into its edit field does not show up here.
QStringList Choices(const QComboBox& combo) {
  QStringList choices;
  for (int i = 0; i < combo.count(); ++i) choices << combo.itemText(i);
  return choices;
}

// A widget's own geometry is relative to its parent. Mapping it to the window makes frames and
// buttons with different parents comparable.
QRect InWindow(const QMainWindow& window, const QWidget& widget) {
  return QRect(widget.mapTo(&window, QPoint(0, 0)), widget.size());
}

// An entry of the menu bar that opens no menu is left out, so the result may be shorter than the
// bar.
QList<QMenu*> Menus(const QMainWindow& window) {
  QList<QMenu*> menus;
  for (QAction* action : window.menuBar()->actions())
    if (action->menu()) menus << action->menu();
  return menus;
}

// Titles must match exactly. With two frames of the same title the first one found wins, and
// without a match the result is null.
QGroupBox* FrameTitled(const QMainWindow& window, const QString& title) {
  for (QGroupBox* frame : window.findChildren<QGroupBox*>())
    if (frame->title() == title) return frame;
  return nullptr;
}

}  // namespace

// Every test function, and every data row, gets a new window from GUILayoutSetting with a clock at
// a known time, so no test depends on what another typed or ticked. The tests look up controls by
// their keys and compare texts, positions, fonts and colours, or trigger menu actions and watch
// the effect through the hooks that cleanup removes.
class OrderWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs once before the first window is built, so the filter is already in place when the first
  // warning comes.
  void initTestCase() { guitest::DropOffscreenNoise(); }
  void init() {
    // 09:05:07 on 3 March: every start-time field would show a leading zero if one were added.
    clock_ =
        std::make_unique<guitest::SteppingClock>(*tavelune::MakeLocalTime(2024, 3, 3, 9, 5, 7));
    window_ = GUILayoutSetting(*clock_);
    window_->show();
    // Positions and sizes are final only once the window is on screen; the layout and size tests
    // rely on this wait.
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  }
  void cleanup() {
    // The window goes first, while the hooks it might still call are in place. The hooks set by
    // the tests capture local variables by reference, so they must not outlive the test function
    // that set them.
    window_.reset();
    tavelune::SetModalRunner({});
    tavelune::SetUrlOpener({});
    // controlsStayEnabled leaves the flag set. Without this reset the next test would start as if
    // a job were running.
    Smbc_SetExeFlag(false);
  }

  void textInputs_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QString>("labelAfter");
    QTest::addColumn<QString>("value");
    // A null QString in the third column means that no label is expected after the input;
    // textInputs checks isNull, so an empty string would not do.
    QTest::newRow("stock code") << KEY_STOCKCODE << U("証券コード") << QString() << "";
    QTest::newRow("share count") << KEY_STOCKNUM << U("指定株数") << QString() << "100";
    const QString options = U("クロス注文実行 オプション設定");
    QTest::newRow("month") << KEY_STR_MONTH << options << U("月") << "3";
    QTest::newRow("day") << KEY_STR_DAY << options << U("日") << "3";
    QTest::newRow("hour") << KEY_STR_HOUR << options << U("時") << "9";
    QTest::newRow("minute") << KEY_STR_MIN << options << U("分") << "5";
    QTest::newRow("second") << KEY_STR_SEC << options << U("秒") << "7";
  }
  void textInputs() {
    // The columns are fetched by the names and types given in textInputs_data, so a change on one
    // side must be made on the other.
    QFETCH(QString, key);
    QFETCH(QString, frame);
    QFETCH(QString, labelAfter);
    QFETCH(QString, value);
    auto* edit = window_->findChild<QLineEdit*>(key);
    QVERIFY(edit);
    QCOMPARE(FrameOf(edit)->title(), frame);
    QCOMPARE(edit->text(), value);
    QVERIFY(edit->isEnabled() && !edit->isReadOnly());
    if (!labelAfter.isNull()) {
      // If the input is last in its row, or a spacer follows, NextInRow returns null. The cast
      // passes null on, and the next check fails cleanly instead of crashing.
      auto* label = qobject_cast<QLabel*>(NextInRow(edit));
      QVERIFY(label);
      QCOMPARE(label->text(), labelAfter);
    }
  }

  // Complements textInputs, which sees only one input and its label at a time: here the whole row
  // is read from left to right, including the leading caption.
  void startTimeRowOrder() {
    auto* month = guitest::Find<QLineEdit>(*window_, KEY_STR_MONTH);
    QLayout* row = LayoutHolding(month->parentWidget()->layout(), month);
    QStringList shown;
    for (int i = 0; i < row->count(); ++i) {
      // Spacers have no widget, and qobject_cast of null is null, so they drop out of the list.
      // Labels are noted by their text and inputs by their key.
      QWidget* w = row->itemAt(i)->widget();
      if (auto* label = qobject_cast<QLabel*>(w)) shown << label->text();
      if (auto* edit = qobject_cast<QLineEdit*>(w)) shown << edit->objectName();
    }
    QCOMPARE(shown,
             (QStringList{U("開始時間"), KEY_STR_MONTH, U("月"), KEY_STR_DAY, U("日"), KEY_STR_HOUR,
                          U("時"), KEY_STR_MIN, U("分"), KEY_STR_SEC, U("秒")}));
  }

  void dropDowns_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QStringList>("choices");
    QTest::addColumn<QString>("value");
    QTest::newRow("validity period")
        << KEY_PERIOD << U("有効期間") << QStringList{U("当日中")} << U("当日中");
    // The choices are compared as a list, so their order counts as well as their wording. The last
    // column is the text shown before anyone touches the control.
    QTest::newRow("execution condition")
        << KEY_EXECOND << U("執行条件") << QStringList{U("なし"), U("寄付"), U("引け")}
        << U("なし");
    QTest::newRow("order price") << KEY_ORDER << U("注文単価") << QStringList{U("成行")}
                                 << U("成行");
    QTest::newRow("account type") << KEY_KOUZA << U("口座区分")
                                  << QStringList{U("一般口座"), U("特定口座")} << U("特定口座");
  }
  void dropDowns() {
    QFETCH(QString, key);
    QFETCH(QString, frame);
    QFETCH(QStringList, choices);
    QFETCH(QString, value);
    auto* combo = window_->findChild<QComboBox*>(key);
    QVERIFY(combo);
    QCOMPARE(FrameOf(combo)->title(), frame);
    QCOMPARE(Choices(*combo), choices);
    // Checked apart from the choices, since the default need not be the first entry: the account
    // type starts on its second.
    QCOMPARE(combo->currentText(), value);
    QVERIFY(combo->isEditable());
  }

  // Typed text is taken as it stands and never becomes a choice.
  void dropDownTakesTypedText() {
    guitest::TypeInto(*window_, KEY_EXECOND, U("不成"));
    // Return is the key on which an editable QComboBox, left at its default insert policy, adds
    // the typed text to its list. Without this key press the count check below would prove
    // nothing.
    QTest::keyClick(guitest::Find<QComboBox>(*window_, KEY_EXECOND)->lineEdit(), Qt::Key_Return);
    const Param param = ReadOrderParams(*window_);
    QCOMPARE(tavelune::ParamText(param, KEY_EXECOND), std::string("不成"));
    // The three choices are those listed in dropDowns_data; a fourth would mean that the typed
    // text had been added.
    QCOMPARE(guitest::Find<QComboBox>(*window_, KEY_EXECOND)->count(), 3);
    // An emptied drop-down must hand over an empty text, not fall back to its default. The check
    // for a missing account type depends on that.
    guitest::TypeInto(*window_, KEY_KOUZA, QString());
    QCOMPARE(tavelune::ParamText(ReadOrderParams(*window_), KEY_KOUZA), std::string());
  }

  void checkBoxes_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("checked");
    QTest::newRow("Opt1") << KEY_OPT1 << U("Opt1：一般信用売り在庫チェックのみ") << true;
    QTest::newRow("OPT2") << KEY_OPT2 << U("OPT2：開始時間を指定") << false;
  }
  void checkBoxes() {
    QFETCH(QString, key);
    QFETCH(QString, label);
    QFETCH(bool, checked);
    auto* box = window_->findChild<QCheckBox*>(key);
    QVERIFY(box);
    // Both boxes must sit in the options frame, the same one that holds the start-time inputs.
    QCOMPARE(FrameOf(box)->title(), U("クロス注文実行 オプション設定"));
    QCOMPARE(box->text(), label);
    QCOMPARE(box->isChecked(), checked);
  }

  void orderParamsHoldEveryInputWithItsDefault() {
    const Param expected{{KEY_STOCKCODE, ""},   {KEY_STOCKNUM, "100"}, {KEY_PERIOD, "当日中"},
                         {KEY_EXECOND, "なし"}, {KEY_ORDER, "成行"},   {KEY_KOUZA, "特定口座"},
                         {KEY_OPT1, true},      {KEY_OPT2, false},     {KEY_STR_MONTH, "3"},
                         {KEY_STR_DAY, "3"},    {KEY_STR_HOUR, "9"},   {KEY_STR_MIN, "5"},
                         {KEY_STR_SEC, "7"}};
    // The whole set is compared, so a missing or an extra entry fails as well as a wrong value.
    // The check boxes must come as bool and the numbers as text.
    QVERIFY(ReadOrderParams(*window_) == expected);
  }

  void startTimeDefaultsOfALateDate() {
    // This is the last second of the year, and the clock moves on by one second per reading. A
    // second reading would give 1 January, 0:00:00, so fields from mixed readings could not match
    // the values below.
    guitest::SteppingClock clock(*tavelune::MakeLocalTime(2025, 12, 31, 23, 59, 59));
    const auto window = GUILayoutSetting(clock);
    const Param param = ReadOrderParams(*window);
    QCOMPARE(tavelune::ParamText(param, KEY_STR_MONTH), std::string("12"));
    QCOMPARE(tavelune::ParamText(param, KEY_STR_DAY), std::string("31"));
    QCOMPARE(tavelune::ParamText(param, KEY_STR_HOUR), std::string("23"));
    QCOMPARE(tavelune::ParamText(param, KEY_STR_MIN), std::string("59"));
    QCOMPARE(tavelune::ParamText(param, KEY_STR_SEC), std::string("59"));
    // The window must take all five fields from a single reading; this holds even where a second
    // reading would happen to give the same value.
    QCOMPARE(clock.Reads(), 1);
  }

  void outputPaneAndButtons() {
    auto* pane = guitest::Find<QPlainTextEdit>(*window_, KEY_LOG);
    QVERIFY(pane);
    QCOMPARE(FrameOf(pane)->title(), U("出力結果"));
    QVERIFY(pane->isReadOnly());
    // Keys and labels belong together by position, so a new button needs an entry at the same
    // place in both lists.
    const QStringList buttons{KEY_EXE, KEY_EXE_GENBIKI, KEY_EXE_GENWATASHI};
    const QStringList labels{U("クロス注文実行"), U("現引注文実行"), U("現渡注文実行")};
    for (int i = 0; i < buttons.size(); ++i) {
      auto* button = window_->findChild<QPushButton*>(buttons[i]);
      QVERIFY(button);
      QCOMPARE(button->text(), labels[i]);
    }
  }

  // Frames side by side in their rows, rows from top to bottom.
  void layoutRows() {
    auto frame = [this](const char* title) -> QWidget* { return FrameTitled(*window_, U(title)); };
    // Each inner list is one row from left to right, and the outer list runs from top to bottom.
    // The last row holds bare buttons, which is why the element type is QWidget and not QGroupBox.
    const QList<QList<QWidget*>> rows{
        {frame("証券コード"), frame("指定株数")},
        {frame("有効期間"), frame("執行条件"), frame("注文単価"), frame("口座区分")},
        {frame("クロス注文実行 オプション設定")},
        {frame("出力結果")},
        {guitest::Find<QPushButton>(*window_, KEY_EXE),
         guitest::Find<QPushButton>(*window_, KEY_EXE_GENBIKI),
         guitest::Find<QPushButton>(*window_, KEY_EXE_GENWATASHI)},
    };
    // Despite its name this holds the bottom edge of whatever lies above the row being checked,
    // starting with the menu bar. Each row must begin strictly below it.
    int rowTop = window_->menuBar()->geometry().bottom();
    for (const auto& row : rows) {
      const QRect first = InWindow(*window_, *row.front());
      QVERIFY2(first.top() > rowTop, qPrintable(row.front()->objectName()));
      for (int i = 1; i < row.size(); ++i) {
        const QRect previous = InWindow(*window_, *row[i - 1]);
        // Members of a row must share the same top edge to the pixel and must not overlap: each
        // one starts right of the previous one's right edge.
        const QRect current = InWindow(*window_, *row[i]);
        QCOMPARE(current.top(), first.top());
        QVERIFY(current.left() > previous.right());
      }
      // The first member stands for the height of its whole row.
      rowTop = first.bottom();
    }
  }

  void sizesInCharacters_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("chars");
    QTest::newRow("stock code") << KEY_STOCKCODE << WIDTH_SIZE;
    QTest::newRow("share count") << KEY_STOCKNUM << WIDTH_SIZE;
    QTest::newRow("validity period") << KEY_PERIOD << WIDTH_SIZE;
    QTest::newRow("execution condition") << KEY_EXECOND << WIDTH_SIZE;
    QTest::newRow("order price") << KEY_ORDER << WIDTH_SIZE;
    // The account type has its own width instead of the common WIDTH_SIZE.
    QTest::newRow("account type") << KEY_KOUZA << 7;
    QTest::newRow("month") << KEY_STR_MONTH << EXTYEAR_WIDTH_SIZE;
    QTest::newRow("second") << KEY_STR_SEC << EXTYEAR_WIDTH_SIZE;
    QTest::newRow("output pane") << KEY_LOG << PRTTEXT_WIDTH_SIZE;
  }
  // Wide enough for the characters, and not much more than frame and arrow.
  void sizesInCharacters() {
    QFETCH(QString, key);
    QFETCH(int, chars);
    auto* widget = window_->findChild<QWidget*>(key);
    QVERIFY(widget);
    const QFontMetrics metrics(widget->font());
    // Widths are measured in zeros of the widget's own font, so the test holds for whatever font
    // the machine resolves.
    const int text = metrics.horizontalAdvance(QString(chars, QLatin1Char('0')));
    QVERIFY2(widget->width() >= text, qPrintable(QString::number(widget->width())));
    // The slack is two more characters plus 32 pixels for frame, padding and arrow. With zeros 8
    // pixels wide and a size of 10 characters, the width must lie between 80 and 128 pixels.
    QVERIFY2(widget->width() <= text + 2 * metrics.horizontalAdvance(QLatin1Char('0')) + 32,
             qPrintable(QString::number(widget->width())));
  }

  void outputPaneShowsTenRows() {
    auto* pane = guitest::Find<QPlainTextEdit>(*window_, KEY_LOG);
    const int line = QFontMetrics(pane->font()).lineSpacing();
    // The viewport is measured because the pane's own height includes its border. The upper limit
    // excludes one row more: for ten rows of 20 pixels, heights from 200 to 219 pass.
    QVERIFY(pane->viewport()->height() >= PRTTEXT_HEIGHT_SIZE * line);
    QVERIFY(pane->viewport()->height() < (PRTTEXT_HEIGHT_SIZE + 1) * line);
  }

  void fonts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("pointSize");
    QTest::newRow("input") << KEY_STOCKCODE << FONT_SIZE;
    QTest::newRow("start-time input") << KEY_STR_SEC << FONT_SIZE;
    QTest::newRow("drop-down") << KEY_KOUZA << FONT_SIZE;
    QTest::newRow("check box") << KEY_OPT2 << FONT_SIZE;
    QTest::newRow("button") << KEY_EXE_GENWATASHI << FONT_SIZE;
    QTest::newRow("output pane") << KEY_LOG << OUTPUT_FONT_SIZE;
  }
  void fonts() {
    QFETCH(QString, name);
    QFETCH(int, pointSize);
    auto* widget = window_->findChild<QWidget*>(name);
    QVERIFY(widget);
    QCOMPARE(widget->font().pointSize(), pointSize);
    // families() gives the fonts asked for, not the one found, so this passes on a machine without
    // the font. What is really drawn is checked in japaneseTextHasGlyphs.
    QCOMPARE(widget->font().families().value(0), U("メイリオ"));
  }

  void framesLabelsAndMenuFonts() {
    // Frames and labels are checked as a whole, so one added later with another size fails here
    // without a new data row.
    for (QGroupBox* frame : window_->findChildren<QGroupBox*>())
      QCOMPARE(frame->font().pointSize(), FONT_SIZE);
    for (QLabel* label : window_->findChildren<QLabel*>())
      QCOMPARE(label->font().pointSize(), FONT_SIZE);
    // The menu bar and its menus have their own size, separate from FONT_SIZE.
    QCOMPARE(window_->menuBar()->font().pointSize(), 10);
    for (QMenu* menu : Menus(*window_)) QCOMPARE(menu->font().pointSize(), 10);
  }

  // Every Japanese text shows with real glyphs: the font resolved is Meiryo
  // or a fallback, and it holds each character.
  void japaneseTextHasGlyphs() {
    // Each text is kept with its widget, because the font that must hold its characters is that
    // widget's.
    QList<QPair<QWidget*, QString>> texts;
    for (QGroupBox* w : window_->findChildren<QGroupBox*>()) texts.append({w, w->title()});
    for (QLabel* w : window_->findChildren<QLabel*>()) texts.append({w, w->text()});
    for (QCheckBox* w : window_->findChildren<QCheckBox*>()) texts.append({w, w->text()});
    for (QPushButton* w : window_->findChildren<QPushButton*>()) texts.append({w, w->text()});
    for (QComboBox* w : window_->findChildren<QComboBox*>())
      for (const QString& choice : Choices(*w)) texts.append({w, choice});
    for (QMenu* menu : Menus(*window_)) {
      texts.append({menu, menu->title()});
      for (QAction* action : menu->actions()) texts.append({menu, action->text()});
    }
    // Without this check, lookups that found nothing would leave the loop below with no texts, and
    // the test would pass without testing anything.
    QVERIFY(texts.size() > 20);
    QStringList known{U("メイリオ")};
    for (const char* name : FALLBACK_FONT_NAMES) known << U(name);
    for (const auto& [widget, text] : texts) {
      // QFontInfo names the font actually used, whereas the widget's font() only repeats the
      // request. A family outside the known list fails even if it has the glyphs.
      const QString family = QFontInfo(widget->font()).family();
      QVERIFY2(known.contains(family), qPrintable(family + " for " + text));
      const QRawFont raw = QRawFont::fromFont(widget->font());
      // Going by code points keeps a character outside the basic plane whole; as UTF-16 it would
      // be split into two halves that no font holds.
      for (const uint code : text.toUcs4()) QVERIFY2(raw.supportsCharacter(code), qPrintable(text));
    }
  }

  void darkAmberTheme() {
    // The input and the pane are checked besides the window, as a palette set on a child would
    // override the colours it inherits.
    for (QWidget* widget :
         {static_cast<QWidget*>(window_.get()), guitest::Find<QWidget>(*window_, KEY_STOCKCODE),
          guitest::Find<QWidget>(*window_, KEY_LOG)}) {
      const QPalette palette = widget->palette();
      QCOMPARE(palette.color(QPalette::Window), QColor("#2C2825"));
      QCOMPARE(palette.color(QPalette::WindowText), QColor("#FDCB52"));
      QCOMPARE(palette.color(QPalette::Base), QColor("#705E52"));
      QCOMPARE(palette.color(QPalette::Text), QColor("#FDCB52"));
    }
  }

  // The expected title is chosen when the test is compiled, so the test and the window must be
  // built with the same TAVELUNE_PRACTICE setting.
  void title() {
#if TAVELUNE_PRACTICE
    QCOMPARE(window_->windowTitle(), U("Tavelune【練習サイト】"));
#else
    QCOMPARE(window_->windowTitle(), U("Tavelune"));
#endif
  }

  void menu() {
    const QList<QMenu*> menus = Menus(*window_);
    QCOMPARE(menus.size(), 2);
    QCOMPARE(menus[0]->title(), U("ファイル(&F)"));
    QCOMPARE(menus[1]->title(), U("ヘルプ(&H)"));
    // Text and object name are joined into one string, so a single comparison covers wording,
    // name, number and order of the items. The names matter because other tests find the actions
    // by them.
    auto items = [](QMenu* menu) {
      QStringList list;
      for (QAction* action : menu->actions()) list << action->text() + " " + action->objectName();
      return list;
    };
    QCOMPARE(items(menus[0]), (QStringList{U("出力結果クリア (&C) ::MENU_LOGCLEAR::"),
                                           U("終了 (&F) ::MENU_EXIT::")}));
    QCOMPARE(items(menus[1]),
             (QStringList{U("オンラインマニュアル (&M) ::MENU_MANUAL::"),
                          U("バージョン情報 (&A) ::MENU_VERSION::"),
                          U("直近の処理の詳細をコピー (&D) ::MENU_COPYDETAILS::")}));
  }

  void versionBox() {
    QString text;
    int pointSize = 0;
    bool modal = false;
    int shown = 0;
    // The runner gets the dialog in place of a blocking modal loop, which would halt the test
    // until someone closed the box. The cast to a reference throws if the dialog is not a message
    // box.
    tavelune::SetModalRunner([&](QDialog& dialog) {
      auto& box = dynamic_cast<QMessageBox&>(dialog);
      text = box.text();
      pointSize = box.font().pointSize();
      // Records whether the order window is the parent of the box, which ties the box to that
      // window.
      modal = box.parentWidget() == window_.get();
      ++shown;
    });
    window_->findChild<QAction*>("::MENU_VERSION::")->trigger();
    QCOMPARE(shown, 1);
    QCOMPARE(text, QString("Tavelune\nVer1.20"));
    QCOMPARE(pointSize, 12);
    QVERIFY(modal);
    // Lines reach the pane with a delay, so an immediate look could miss one. After 50 ms of event
    // handling an empty pane shows that nothing was logged.
    QTest::qWait(50);
    QVERIFY(guitest::PaneLines(*window_).isEmpty());
  }

  void manualOpensInDefaultBrowser() {
    QList<QUrl> opened;
    // The opener only notes the address, so no browser starts during the test.
    tavelune::SetUrlOpener([&](const QUrl& url) { opened << url; });
    window_->findChild<QAction*>("::MENU_MANUAL::")->trigger();
    // Comparing the list also proves that the page was opened exactly once. The host comes from
    // the build configuration.
    QCOMPARE(opened, QList<QUrl>{QUrl(QString("https://") + TAVELUNE_MANUAL_HOST + "/tavelune/")});
    QTest::qWait(50);
    QVERIFY(guitest::PaneLines(*window_).isEmpty());
  }

  // Standard error reaches nobody from a Windows program without a console:
  // the last job's lines and their details go to the clipboard instead.
  void lastJobDetailsAreCopiedWithWhatOnlyStandardErrorShowed() {
    // Starts the record anew, so the copied text holds the two lines below and nothing logged
    // earlier.
    tavelune::StartJobRecord();
    tavelune::LogLine("NG:一般信用売りの処理に失敗");
    tavelune::DiagnosticLine("detail: element OrderConfirmationPage.orderSubmit, error timeout");
    // Emptied first, so text left over from before cannot make the comparison pass.
    QGuiApplication::clipboard()->clear();
    window_->findChild<QAction*>("::MENU_COPYDETAILS::")->trigger();
    // Both kinds of line are copied in the order they were written, each ending in a line break.
    QCOMPARE(QGuiApplication::clipboard()->text(),
             U("NG:一般信用売りの処理に失敗\n"
               "detail: element OrderConfirmationPage.orderSubmit, error timeout\n"));
    // The pane also receives the logged NG line, so the confirmation is looked for among the lines
    // and not expected alone.
    QTRY_VERIFY(guitest::PaneLines(*window_).contains(
        U("直近の処理の詳細をクリップボードにコピーしました")));
  }

  void clearingThePaneStartsItAfresh() {
    tavelune::LogLine("first line");
    tavelune::LogLine("second line");
    // Waiting for both lines matters: one still on its way would arrive after the clearing and
    // spoil the checks below.
    QTRY_COMPARE(guitest::PaneLines(*window_), (QStringList{"first line", "second line"}));
    window_->findChild<QAction*>("::MENU_LOGCLEAR::")->trigger();
    // Clearing takes effect at once, so this check does not wait.
    QVERIFY(guitest::PaneLines(*window_).isEmpty());
    tavelune::LogLine("after clearing");
    // The exact list shows that the old lines do not come back and that no empty first line is
    // left.
    QTRY_COMPARE(guitest::PaneLines(*window_), QStringList{"after clearing"});
  }

  void exitEqualsClosing_data() {
    QTest::addColumn<bool>("byMenu");
    QTest::newRow("close button") << false;
    QTest::newRow("終了") << true;
  }
  void exitEqualsClosing() {
    QFETCH(bool, byMenu);
    bool timedOut = false;
    // RunUntilClosed does not return before the window is closed, so the closing is queued
    // beforehand and runs once events are handled.
    QTimer::singleShot(0, window_.get(), [&] {
      if (byMenu)
        window_->findChild<QAction*>("::MENU_EXIT::")->trigger();
      else
        window_->close();
    });
    // A safety net: if the tested way of closing fails, the window is closed after five seconds
    // and timedOut marks the failure, so the run does not hang.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
      timedOut = true;
      window_->close();
    });
    guard.start(5000);
    // The locals captured by the two timers stay alive during this call, as it returns within this
    // function.
    RunUntilClosed(*window_);
    QVERIFY(!timedOut);
    QVERIFY(!window_->isVisible());
  }

  // Ticking OPT2 or a press during a job disables nothing.
  void controlsStayEnabled() {
    // The first click ticks OPT2 and the second unticks it, so both changes have happened before
    // the inputs are checked.
    guitest::Find<QCheckBox>(*window_, KEY_OPT2)->click();
    guitest::Find<QCheckBox>(*window_, KEY_OPT2)->click();
    // With the flag set, the press below falls into a running job although no real one was
    // started.
    Smbc_SetExeFlag(true);
    guitest::Press(*window_, KEY_EXE);
    for (const char* key : {KEY_STR_MONTH, KEY_STR_DAY, KEY_STR_HOUR, KEY_STR_MIN, KEY_STR_SEC,
                            KEY_EXE, KEY_EXE_GENBIKI, KEY_EXE_GENWATASHI})
      QVERIFY2(guitest::Find<QWidget>(*window_, key)->isEnabled(), key);
  }

 private:
  // Declared before window_ and so destroyed after it; the window was built with a reference to
  // this clock.
  std::unique_ptr<guitest::SteppingClock> clock_;
  std::unique_ptr<QMainWindow> window_;
};

// When main runs every class it goes by name in sorted order, so this one comes after
// CheckGuiErrTest.
TAVELUNE_GUI_TEST(OrderWindowTest);

#include "OrderWindowTest.moc"

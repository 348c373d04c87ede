// The order window's controls, frames, rows and menu.
#include <array>
#include <cstddef>
#include <initializer_list>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "BuildConfig.h"
#include "engine/Choices.h"
#include "engine/session/EngineHooks.h"
#include "gui/ControlKeys.h"
#include "gui/GuiApi.h"
#include "gui/OutputPane.h"
#include "gui/ScreenFit.h"
#include "gui/Sizing.h"
#include "gui/StatusLine.h"
#include "gui/Theme.h"
#include "gui/WindowEvents.h"

namespace tavelune::gui {
namespace {

// Decodes explicitly as UTF-8, which the Japanese labels need. Keys pass through it too, so an
// object name matches a later lookup by the same key.
QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// The build setting decides at compile time whether the title carries the practice-site mark.
QString WindowTitle() {
#if TAVELUNE_PRACTICE
  return Text(TOOL_NAME) + Text("【練習サイト】");
#else
  return Text(TOOL_NAME);
#endif
}

// The font is set before the width, because a width counted in characters depends on the font. The
// input has no parent until its layout is installed in a frame.
QLineEdit* TextInput(const char* key, const QString& value, int chars) {
  auto* edit = new QLineEdit(value);
  edit->setObjectName(Text(key));
  edit->setFont(WindowFont(FONT_SIZE));
  FitLineEditToChars(*edit, chars);
  return edit;
}

// The box is editable, so the choices are only suggestions and the user can leave any text in it.
QComboBox* DropDown(const char* key, const std::vector<const char*>& choices, const char* value,
                    int chars) {
  auto* combo = new QComboBox;
  combo->setObjectName(Text(key));
  combo->setEditable(true);
  // Typing must not add the typed text to the choices.
  combo->setInsertPolicy(QComboBox::NoInsert);
  combo->setFont(WindowFont(FONT_SIZE));
  for (const char* choice : choices) combo->addItem(Text(choice));
  // On an editable box this sets the shown text only; the current index stays on the first item.
  // Read the box by its text, as ReadOrderParams does, not by its index.
  combo->setCurrentText(Text(value));
  FitComboBoxToChars(*combo, chars);
  return combo;
}

// The labels of a choice table of the engine, in its order.
template <typename Selects, std::size_t N>
std::vector<const char*> Labels(const std::array<Choice<Selects>, N>& choices) {
  // Holds pointers to the table's own label texts; DropDown copies them into the box.
  std::vector<const char*> labels;
  for (const auto& choice : choices) labels.push_back(choice.label);
  return labels;
}

QCheckBox* CheckBox(const char* key, const char* label, bool checked) {
  auto* box = new QCheckBox(Text(label));
  box->setObjectName(Text(key));
  box->setFont(WindowFont(FONT_SIZE));
  box->setChecked(checked);
  return box;
}

QLabel* Label(const char* text) {
  auto* label = new QLabel(Text(text));
  label->setFont(WindowFont(FONT_SIZE));
  return label;
}

// The frame's layout becomes the content's parent link, so deleting the frame deletes the content
// too.
QGroupBox* Frame(const char* title, QWidget* content) {
  auto* frame = new QGroupBox(Text(title));
  frame->setFont(WindowFont(FONT_SIZE));
  auto* layout = new QHBoxLayout(frame);
  // Aligned left, the content gets no more than its hinted width but still fills the height. That
  // lets the output pane gain rows without gaining columns.
  layout->addWidget(content, 0, Qt::AlignLeft);
  return frame;
}

// Changes the vertical policy only and hands the widget back, so that calls can be nested inside
// Row.
QWidget* Fixed(QWidget* widget) {
  widget->setSizePolicy(widget->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
  return widget;
}

// The stretch at the end takes the spare width and keeps the widgets packed to the left.
QHBoxLayout* Row(std::initializer_list<QWidget*> widgets) {
  auto* row = new QHBoxLayout;
  for (QWidget* widget : widgets) row->addWidget(widget);
  row->addStretch();
  return row;
}

// The start-time inputs are filled from `now` even though OPT2 starts unchecked. Numbers get no
// leading zero: 09:05:03 shows as 9, 5 and 3.
QGroupBox* OptionFrame(const LocalFields& now) {
  auto* frame = new QGroupBox(Text("クロス注文実行 オプション設定"));
  frame->setFont(WindowFont(FONT_SIZE));
  auto* rows = new QVBoxLayout(frame);
  rows->addWidget(CheckBox(KEY_OPT1, "Opt1：一般信用売り在庫チェックのみ", true));
  rows->addWidget(CheckBox(KEY_OPT2, "OPT2：開始時間を指定", false));
  auto startTime = [](const char* key, unsigned value) {
    return TextInput(key, QString::number(value), EXTYEAR_WIDTH_SIZE);
  };
  rows->addLayout(
      Row({Label("開始時間"), startTime(KEY_STR_MONTH, now.month), Label("月"),
           startTime(KEY_STR_DAY, now.day), Label("日"), startTime(KEY_STR_HOUR, now.hour),
           Label("時"), startTime(KEY_STR_MIN, now.minute), Label("分"),
           startTime(KEY_STR_SEC, now.second), Label("秒")}));
  return frame;
}

// Creating the pane also makes it the log listener, so lines logged from here on are queued to it.
// It asks for 10 rows but accepts as few as 3, which is the room ScreenFit can take back on a low
// screen.
OutputPane* LogPane() {
  auto* pane = new OutputPane;
  pane->setObjectName(Text(KEY_LOG));
  pane->setFont(WindowFont(OUTPUT_FONT_SIZE));
  FitTextToChars(*pane, PRTTEXT_WIDTH_SIZE, PRTTEXT_MIN_HEIGHT_SIZE);
  pane->SetPreferredHeight(TextHeightForRows(*pane, PRTTEXT_HEIGHT_SIZE));
  return pane;
}

// The key serves as both object name and event name. The click handler keeps the key's pointer and
// a reference to the window, so pass a constant that lives as long as the program and a window
// that outlives the button.
QPushButton* Button(QMainWindow& window, const char* key, const char* label) {
  auto* button = new QPushButton(Text(label));
  button->setObjectName(Text(key));
  button->setFont(WindowFont(FONT_SIZE));
  button->setAutoDefault(false);
  QObject::connect(button, &QPushButton::clicked, button,
                   [&window, key] { HandleWindowEvent(window, key); });
  return button;
}

// Works like Button: the action's key is what HandleWindowEvent receives, and the same lifetimes
// apply.
void AddMenuItem(QMainWindow& window, QMenu& menu, const char* label, const char* key) {
  QAction* action = menu.addAction(Text(label));
  action->setObjectName(Text(key));
  QObject::connect(action, &QAction::triggered, action,
                   [&window, key] { HandleWindowEvent(window, key); });
}

QMenu* Menu(QMainWindow& window, const char* title) {
  QMenu* menu = window.menuBar()->addMenu(Text(title));
  // A menu opens as a window of its own and does not take the bar's font.
  menu->setFont(WindowFont(MENU_FONT_SIZE));
  return menu;
}

// The & in a label marks its shortcut letter, so Alt+F opens the file menu. Keep the letters
// distinct within one menu.
void BuildMenuBar(QMainWindow& window) {
  window.menuBar()->setFont(WindowFont(MENU_FONT_SIZE));
  QMenu* file = Menu(window, "ファイル(&F)");
  AddMenuItem(window, *file, "出力結果クリア (&C)", MENU_LOGCLEAR);
  AddMenuItem(window, *file, "終了 (&F)", MENU_EXIT);
  QMenu* help = Menu(window, "ヘルプ(&H)");
  AddMenuItem(window, *help, "オンラインマニュアル (&M)", MENU_MANUAL);
  AddMenuItem(window, *help, "バージョン情報 (&A)", MENU_VERSION);
  AddMenuItem(window, *help, "直近の処理の詳細をコピー (&D)", MENU_COPYDETAILS);
}

}  // namespace
}  // namespace tavelune::gui

// Controls are created with plain new and pass to their layouts, then to the central widget and so
// to the window; deleting the returned window frees them all.
std::unique_ptr<QMainWindow> GUILayoutSetting(tavelune::Clock& clock) {
  using namespace tavelune::gui;
  SelectDarkAmberTheme();
  // One reading fills all five fields. With separate readings, an hour taken at 08:59:59 and a
  // minute taken at 09:00:00 would show 08:00.
  const tavelune::LocalFields now = tavelune::SplitLocalTime(clock.Now());

  auto window = std::make_unique<QMainWindow>();
  window->setWindowTitle(WindowTitle());
  window->setFont(WindowFont(FONT_SIZE));
  BuildMenuBar(*window);

  auto* central = new QWidget;
  auto* rows = new QVBoxLayout(central);
  // Every row keeps its height; only the output pane gives way or grows.
  rows->addLayout(
      Row({Fixed(Frame("証券コード", TextInput(KEY_STOCKCODE, {}, WIDTH_SIZE))),
           Fixed(Frame("指定株数", TextInput(KEY_STOCKNUM, Text("100"), WIDTH_SIZE)))}));
  rows->addLayout(
      Row({Fixed(Frame("有効期間", DropDown(KEY_PERIOD, {"当日中"}, "当日中", WIDTH_SIZE))),
           Fixed(Frame("執行条件", DropDown(KEY_EXECOND, Labels(tavelune::EXECOND_CHOICES),
                                            tavelune::EXECOND_DEFAULT, WIDTH_SIZE))),
           Fixed(Frame("注文単価", DropDown(KEY_ORDER, {"成行"}, "成行", WIDTH_SIZE))),
           Fixed(Frame("口座区分", DropDown(KEY_KOUZA, Labels(tavelune::KOUZA_CHOICES),
                                            tavelune::KOUZA_DEFAULT, KOUZA_WIDTH_SIZE)))}));
  rows->addWidget(Fixed(OptionFrame(now)));
  // This is the only row with a stretch factor, and its frame is not wrapped in Fixed, so spare
  // height goes to the output pane.
  rows->addWidget(Frame("出力結果", LogPane()), 1);
  rows->addLayout(Row({Button(*window, KEY_EXE, "クロス注文実行"),
                       Button(*window, KEY_EXE_GENBIKI, "現引注文実行"),
                       Button(*window, KEY_EXE_GENWATASHI, "現渡注文実行")}));
  rows->addWidget(new StatusLine);
  window->setCentralWidget(central);
  // Must come after the central widget is set: the fit works from the window's size hints, which
  // depend on the finished content.
  KeepWindowOnScreen(*window);
  return window;
}

std::unique_ptr<QMainWindow> GUILayoutSetting() {
  return GUILayoutSetting(tavelune::EngineClock());
}

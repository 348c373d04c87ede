#pragma once
// The order window: layout, event handling, validation and the output pane.
#include <functional>
#include <memory>
#include <string>

#include "engine/Param.h"
#include "engine/time/Clock.h"

class QDialog;
class QMainWindow;
class QUrl;

// --- Sizes and fonts -------------------------------------------------------------
inline constexpr int FONT_SIZE = 14;            // frames, inputs, drop-downs, labels, buttons
inline constexpr int OUTPUT_FONT_SIZE = 12;     // output pane
inline constexpr int MENU_FONT_SIZE = 10;       // menu bar and its menus
inline constexpr int VERSION_FONT_SIZE = 12;    // version box
inline constexpr int WIDTH_SIZE = 6;            // characters: code, count, three drop-downs
inline constexpr int KOUZA_WIDTH_SIZE = 7;      // characters: account-type drop-down
inline constexpr int EXTYEAR_WIDTH_SIZE = 3;    // characters: each start-time input
inline constexpr int PRTTEXT_WIDTH_SIZE = 48;   // characters: output pane
inline constexpr int PRTTEXT_HEIGHT_SIZE = 10;  // rows: output pane
// Rows the output pane keeps at least when the screen has no room for all of them.
inline constexpr int PRTTEXT_MIN_HEIGHT_SIZE = 3;
// Rows of the status line under the buttons: the job's state, then its start time.
inline constexpr int STATUS_HEIGHT_SIZE = 2;
inline constexpr const char* FONT_NAME = "メイリオ";
// Used where Meiryo is not installed, so that Japanese still shows.
inline constexpr const char* FALLBACK_FONT_NAMES[] = {"Meiryo", "Noto Sans CJK JP", "Yu Gothic UI",
                                                      "MS UI Gothic"};

inline constexpr const char* TOOL_NAME = "Tavelune";
inline constexpr const char* TOOL_VERSION = "Ver1.20";

// --- Bounds of the start-time fields ----------------------------------------------
inline constexpr int TIME_MONTH_MIN = 1;
inline constexpr int TIME_MONTH_MAX = 12;
inline constexpr int TIME_DAY_MIN = 1;
inline constexpr int TIME_DAY_MAX = 31;
inline constexpr int TIME_HOUR_MIN = 0;
inline constexpr int TIME_HOUR_MAX = 23;
inline constexpr int TIME_MINUTE_MIN = 0;
inline constexpr int TIME_MINUTE_MAX = 59;
inline constexpr int TIME_SECOND_MIN = 0;
inline constexpr int TIME_SECOND_MAX = 59;

// --- Window --------------------------------------------------------------------
// Builds the window, runs its event loop until the window is closed, then
// waits for a running job to end. Creates the QApplication when none exists.
void ExeStartGUI();

// Selects the DarkAmber theme (style, palette) for the whole application.
// Idempotent; GUILayoutSetting calls it before it creates any control.
void SelectDarkAmberTheme();

// Builds the order window with its controls, menu and output pane, wired to
// the event handling; the start-time defaults come from one reading of
// `clock` (the no-argument form reads the engine's clock). While the window
// exists its output pane shows every log line. Needs a QApplication.
std::unique_ptr<QMainWindow> GUILayoutSetting(tavelune::Clock& clock);
std::unique_ptr<QMainWindow> GUILayoutSetting();

// The order parameters as the window's controls hold them now.
Param ReadOrderParams(const QMainWindow& window);

// Runs the event loop until `window` is closed (its close button or "終了").
void RunUntilClosed(QMainWindow& window);

// --- Button handlers -----------------------------------------------------------------
// Each validates the order and, when it passes, sets the running flag and
// starts its job.
void ExeBtn_Click(const Param& param);
void ExeGenbikiBtn_Click(const Param& param);
void ExeGenwatashiBtn_Click(const Param& param);

// --- Validation ----------------------------------------------------------------------
// Writes one "NG:" line per problem; true when at least one was found.
bool CheckGuiErr(const Param& param);

// --- Menu ------------------------------------------------------------------------------
// "https://" + the manual's host (a build setting) + "/tavelune/".
std::string ManualUrl();

namespace tavelune {

// Shows a modal dialog and returns once it has been dismissed. Tests replace
// it to look at the dialog without blocking; empty: QDialog::exec.
using ModalRunner = std::function<void(QDialog& dialog)>;
void SetModalRunner(ModalRunner runner);

// Opens an address in the user's default browser; the outcome is not looked
// at. Tests replace it; empty: QDesktopServices::openUrl.
using UrlOpener = std::function<void(const QUrl& url)>;
void SetUrlOpener(UrlOpener opener);

}  // namespace tavelune

// Taking the order parameters from the window's input controls.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>

#include "gui/ControlKeys.h"
#include "gui/GuiApi.h"

namespace {

using namespace tavelune::gui;

// Each key names both the control and its entry in Param. A new control's key belongs in the array
// of its widget type, which decides how it is read.
constexpr const char* kTextInputs[] = {KEY_STOCKCODE, KEY_STOCKNUM, KEY_STR_MONTH, KEY_STR_DAY,
                                       KEY_STR_HOUR,  KEY_STR_MIN,  KEY_STR_SEC};
constexpr const char* kDropDowns[] = {KEY_PERIOD, KEY_EXECOND, KEY_ORDER, KEY_KOUZA};
constexpr const char* kCheckBoxes[] = {KEY_OPT1, KEY_OPT2};

// The window must hold a control of this type under the key; Q_ASSERT checks that in debug builds
// only.
template <typename Control>
const Control& Find(const QMainWindow& window, const char* key) {
  auto* control = window.findChild<Control*>(QString::fromUtf8(key));
  Q_ASSERT(control);
  return *control;
}

}  // namespace

Param ReadOrderParams(const QMainWindow& window) {
  Param param;
  for (const char* key : kTextInputs)
    param[key] = Find<QLineEdit>(window, key).text().toStdString();
  // Takes the text as shown, typed or chosen, without trimming or checking it.
  for (const char* key : kDropDowns)
    param[key] = Find<QComboBox>(window, key).currentText().toStdString();
  for (const char* key : kCheckBoxes) param[key] = Find<QCheckBox>(window, key).isChecked();
  return param;
}

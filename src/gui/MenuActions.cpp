/*
 * Carries out the menu items that clear the pane, copy the last job's details, open the manual and
 * show the version box. The dialog and the browser are reached through replaceable functions, and
 * Qt's own call is used while none is set. Only the copy reports its outcome, through LogLine.
 */
#include "gui/MenuActions.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QUrl>

#include "BuildConfig.h"
#include "engine/SmbcApi.h"
#include "engine/session/Log.h"
#include "gui/ControlKeys.h"
#include "gui/GuiApi.h"
#include "gui/Theme.h"

namespace {

tavelune::ModalRunner gModalRunner;  // main thread only
tavelune::UrlOpener gUrlOpener;      // main thread only

void RunModal(QDialog& dialog) {
  if (gModalRunner)
    gModalRunner(dialog);
  else
    dialog.exec();
}

}  // namespace

namespace tavelune {

void SetModalRunner(ModalRunner runner) { gModalRunner = std::move(runner); }
void SetUrlOpener(UrlOpener opener) { gUrlOpener = std::move(opener); }

namespace gui {

void ClearOutputPane(QMainWindow& window) {
  // OutputPane derives from QPlainTextEdit, so the search by base type finds it; without a pane
  // nothing happens.
  if (auto* pane = window.findChild<QPlainTextEdit*>(QString::fromUtf8(KEY_LOG))) pane->clear();
}

void CopyLastJobDetails(QMainWindow&) {
  const std::string details = Smbc_GetLastJobDetails();
  // Returns before the clipboard is touched, so its present content is kept.
  if (details.empty()) {
    LogLine("コピーする処理の詳細がありません");
    return;
  }
  QGuiApplication::clipboard()->setText(QString::fromStdString(details));
  LogLine("直近の処理の詳細をクリップボードにコピーしました");
}

void OpenManual() {
  const QUrl url(QString::fromStdString(ManualUrl()));
  if (gUrlOpener)
    gUrlOpener(url);
  else
    QDesktopServices::openUrl(url);
}

void ShowVersionBox(QMainWindow& window) {
  // The box lives on the stack, so a modal runner must not keep a reference to it after returning.
  QMessageBox box(&window);
  box.setWindowTitle(QString::fromUtf8("バージョン情報"));
  box.setTextFormat(Qt::PlainText);
  box.setText(QString::fromUtf8(TOOL_NAME) + QLatin1Char('\n') + QString::fromUtf8(TOOL_VERSION));
  box.setFont(WindowFont(VERSION_FONT_SIZE));
  box.setStandardButtons(QMessageBox::Ok);
  RunModal(box);
}

}  // namespace gui
}  // namespace tavelune

std::string ManualUrl() { return std::string("https://") + TAVELUNE_MANUAL_HOST + "/tavelune/"; }

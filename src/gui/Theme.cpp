/*
 * Gives the application its look: one style, one palette built from a few theme colours, and a
 * font with a list of substitutes. The palette helper stays local to this code, while the function
 * that applies it sits in the global namespace and changes the whole QApplication, so it needs the
 * application object to exist.
 */
#include "gui/Theme.h"

#include <utility>

#include <QApplication>
#include <QPalette>
#include <QStringList>
#include <QStyle>
#include <QStyleFactory>

#include "gui/GuiApi.h"

namespace tavelune::gui {

QFont WindowFont(int pointSize) {
  // Order matters: Qt tries the families from first to last, so the preferred font must lead the
  // list.
  QStringList families{QString::fromUtf8(FONT_NAME)};
  for (const char* name : FALLBACK_FONT_NAMES) families << QString::fromUtf8(name);
  QFont font;
  font.setFamilies(families);
  font.setPointSize(pointSize);
  return font;
}

namespace {

QPalette DarkAmberPalette() {
  // Buttons reverse the scheme: the text colour fills them and black is written on it. darker(150)
  // divides a colour's brightness by 1.5, so placeholder text drops from 253 to about 168.
  const std::pair<QPalette::ColorRole, QColor> roles[] = {
      {QPalette::Window, kThemeBackground},
      {QPalette::WindowText, kThemeText},
      {QPalette::Base, kThemeInput},
      {QPalette::AlternateBase, kThemeInput},
      {QPalette::Text, kThemeText},
      {QPalette::PlaceholderText, kThemeText.darker(150)},
      {QPalette::Button, kThemeText},
      {QPalette::ButtonText, kThemeButtonText},
      {QPalette::BrightText, kThemeText.lighter(120)},
      {QPalette::Highlight, kThemeText},
      {QPalette::HighlightedText, kThemeButtonText},
      {QPalette::ToolTipBase, kThemeInput},
      {QPalette::ToolTipText, kThemeText},
      {QPalette::Light, kThemeText.lighter(130)},
      {QPalette::Midlight, kThemeText},
      {QPalette::Mid, kThemeInput},
      {QPalette::Dark, kThemeBackground.darker(130)},
      {QPalette::Shadow, QColor(0, 0, 0)},
  };
  QPalette palette;
  // Without a colour group, setColor covers active, inactive and disabled alike.
  for (const auto& [role, color] : roles) palette.setColor(role, color);
  return palette;
}

}  // namespace
}  // namespace tavelune::gui

void SelectDarkAmberTheme() {
  // The native Windows styles draw buttons and drop-downs without the
  // palette's colours; Fusion honours them on every platform.
  if (QApplication::style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0)
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  // This must follow the style change, because switching styles resets the palette.
  QApplication::setPalette(tavelune::gui::DarkAmberPalette());
}

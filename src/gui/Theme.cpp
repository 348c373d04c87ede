#include "gui/Theme.h"

#include <QApplication>
#include <QPalette>
#include <QStringList>
#include <QStyle>
#include <QStyleFactory>

#include "gui/GuiApi.h"

namespace tavelune::gui {

QFont WindowFont(int pointSize) {
  QStringList families{QString::fromUtf8(FONT_NAME)};
  for (const char* name : FALLBACK_FONT_NAMES) families << QString::fromUtf8(name);
  QFont font;
  font.setFamilies(families);
  font.setPointSize(pointSize);
  return font;
}

namespace {

QPalette DarkAmberPalette() {
  QPalette palette;
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    palette.setColor(group, QPalette::Window, kThemeBackground);
    palette.setColor(group, QPalette::WindowText, kThemeText);
    palette.setColor(group, QPalette::Base, kThemeInput);
    palette.setColor(group, QPalette::AlternateBase, kThemeInput);
    palette.setColor(group, QPalette::Text, kThemeText);
    palette.setColor(group, QPalette::PlaceholderText, kThemeText.darker(150));
    palette.setColor(group, QPalette::Button, kThemeText);
    palette.setColor(group, QPalette::ButtonText, kThemeButtonText);
    palette.setColor(group, QPalette::BrightText, kThemeText.lighter(120));
    palette.setColor(group, QPalette::Highlight, kThemeText);
    palette.setColor(group, QPalette::HighlightedText, kThemeButtonText);
    palette.setColor(group, QPalette::ToolTipBase, kThemeInput);
    palette.setColor(group, QPalette::ToolTipText, kThemeText);
    palette.setColor(group, QPalette::Light, kThemeText.lighter(130));
    palette.setColor(group, QPalette::Midlight, kThemeText);
    palette.setColor(group, QPalette::Mid, kThemeInput);
    palette.setColor(group, QPalette::Dark, kThemeBackground.darker(130));
    palette.setColor(group, QPalette::Shadow, QColor(0, 0, 0));
  }
  return palette;
}

}  // namespace
}  // namespace tavelune::gui

void SelectDarkAmberTheme() {
  // The native Windows styles draw buttons and drop-downs without the
  // palette's colours; Fusion honours them on every platform.
  if (QApplication::style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0)
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  QApplication::setPalette(tavelune::gui::DarkAmberPalette());
}

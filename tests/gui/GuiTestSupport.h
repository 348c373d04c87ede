#pragma once
// Shared pieces of the window tests: test registration, a fixed clock, and
// reading the window's controls and output pane.
#include <functional>
#include <memory>
#include <string>

#include <QMainWindow>
#include <QObject>
#include <QPlainTextEdit>
#include <QRect>
#include <QStringList>

#include "engine/time/Clock.h"

namespace guitest {

using TestFactory = std::function<std::unique_ptr<QObject>()>;
bool RegisterTest(const char* name, TestFactory factory);

#define TAVELUNE_GUI_TEST(Class)                         \
  [[maybe_unused]] static const bool Class##Registered = \
      guitest::RegisterTest(#Class, [] { return std::make_unique<Class>(); })

// The offscreen platform warns about every fixed-size window, which says
// nothing about the window under test. Call in initTestCase: it hands every
// other message on to QTest's log.
void DropOffscreenNoise();

// "x,y widthxheight", for a failure's message.
QString Describe(const QRect& rect);

// A clock that moves one second at every reading, so that fields taken from
// more than one reading would not match.
class SteppingClock final : public tavelune::Clock {
 public:
  explicit SteppingClock(tavelune::LocalTime start) : now_(start) {}
  tavelune::LocalTime Now() override {
    ++reads_;
    const auto now = now_;
    now_ += std::chrono::seconds(1);
    return now;
  }
  void Sleep(std::chrono::microseconds duration) override { now_ += duration; }
  int Reads() const { return reads_; }

 private:
  tavelune::LocalTime now_;
  int reads_ = 0;
};

// A clock standing still at one moment, for the engine while a window shows it.
class StillClock final : public tavelune::Clock {
 public:
  explicit StillClock(tavelune::LocalTime now) : now_(now) {}
  tavelune::LocalTime Now() override { return now_; }
  void Sleep(std::chrono::microseconds) override {}

 private:
  tavelune::LocalTime now_;
};

template <typename Control>
Control* Find(const QMainWindow& window, const char* key) {
  return window.findChild<Control*>(QString::fromUtf8(key));
}

// The pane's lines; none when it is empty.
QStringList PaneLines(const QMainWindow& window);

// Presses the button with this key as a user would.
void Press(const QMainWindow& window, const char* key);

// Replaces the text of an input or drop-down by typing (ASCII) or through
// the input method (anything else).
void TypeInto(const QMainWindow& window, const char* key, const QString& text);

// Waits (a few seconds at most) for a running job to end; true once it has.
bool WaitForJobEnd();

}  // namespace guitest

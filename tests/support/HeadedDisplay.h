#pragma once
// An X display of its own (Xvfb) with a window manager (fluxbox), as a
// user's desktop has: Chrome's windows are placed by the manager, which
// ignores an off-screen position, and get the focus and the infobar a
// headless Chrome never has. A PointerHand keeps the real X pointer over
// Chrome's window, as a user's hand leaves it. POSIX only; without Xvfb or
// fluxbox the display is not Ready() and the test skips itself.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/Paths.h"
#include "platform/Process.h"

namespace testing_support {

// Runs a short X client to its end, within `limit`; its standard output, or
// nothing when it could not run or did not end in time.
inline std::optional<std::string> RunXClient(
    const std::string& name, const std::vector<std::string>& arguments,
    std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
  const auto program = tavelune::platform::FindOnPath(name);
  if (!program) return std::nullopt;
  try {
    tavelune::platform::ProcessTree client(*program, arguments);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (client.IsRunning()) {
      if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return client.CapturedOutput();
  } catch (const tavelune::platform::ProcessError&) {
    return std::nullopt;
  }
}

class HeadedDisplay {
 public:
  // `folder` takes the window manager's settings, so that none go to the home folder.
  explicit HeadedDisplay(const std::filesystem::path& folder) {
#ifndef _WIN32
    const auto xvfb = tavelune::platform::FindOnPath("Xvfb");
    const auto fluxbox = tavelune::platform::FindOnPath("fluxbox");
    if (!xvfb || !fluxbox) {
      why_ = "Xvfb and fluxbox are needed for a headed run";
      return;
    }
    // The server picks a free display and writes its number once it accepts clients.
    server_ = std::make_unique<tavelune::platform::ProcessTree>(
        *xvfb, std::vector<std::string>{"-displayfd", "1", "-screen", "0", "1366x768x24",
                                        "-nolisten", "tcp"});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (display_.empty() && std::chrono::steady_clock::now() < deadline) {
      const std::string out = server_->CapturedOutput();
      if (out.find('\n') != std::string::npos) display_ = ":" + out.substr(0, out.find('\n'));
      if (!server_->IsRunning()) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (display_.empty()) {
      why_ = "Xvfb did not start";
      return;
    }
    previousDisplay_ =
        std::getenv("DISPLAY") ? std::optional<std::string>(std::getenv("DISPLAY")) : std::nullopt;
    // Chrome, ChromeDriver and the X clients below inherit it.
    setenv("DISPLAY", display_.c_str(), 1);
    // Its defaults: windows placed on the screen, a new window given the focus.
    const auto settings = folder / "fluxbox-init";
    std::ofstream(settings) << "session.screen0.focusNewWindows: true\n"
                               "session.screen0.focusModel: ClickFocus\n";
    manager_ = std::make_unique<tavelune::platform::ProcessTree>(
        *fluxbox, std::vector<std::string>{"-display", display_, "-rc",
                                           tavelune::platform::PathToUtf8(settings)});
    // The manager is up once it has set its check window on the root.
    const auto managed = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < managed && manager_->IsRunning()) {
      const auto root = RunXClient("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"});
      if (!root) break;  // without xprop, Chrome's windows wait for the manager
      if (root->find("window id") != std::string::npos) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!manager_->IsRunning()) {
      why_ = "fluxbox did not start";
      return;
    }
    ready_ = true;
#else
    why_ = "a headed run needs an X display";
#endif
  }
  ~HeadedDisplay() {
    if (manager_) manager_->Stop();
    if (server_) server_->Stop();
#ifndef _WIN32
    if (!display_.empty()) {
      if (previousDisplay_)
        setenv("DISPLAY", previousDisplay_->c_str(), 1);
      else
        unsetenv("DISPLAY");
    }
#endif
  }
  HeadedDisplay(const HeadedDisplay&) = delete;
  HeadedDisplay& operator=(const HeadedDisplay&) = delete;

  bool Ready() const { return ready_; }
  const std::string& WhyNot() const { return why_; }
  const std::string& Display() const { return display_; }

 private:
  std::unique_ptr<tavelune::platform::ProcessTree> server_;
  std::unique_ptr<tavelune::platform::ProcessTree> manager_;
  std::string display_;
  std::optional<std::string> previousDisplay_;
  std::string why_;
  bool ready_ = false;
};

// Keeps the real pointer over the page area of the newest Chrome window on
// the display: parked there once the window stands, or, `moving`, shifted a
// few pixels at every look, as a hand resting on the mouse does. Needs
// xdotool; without it the pointer stays where the server put it (the middle
// of the screen, where the manager's windows stand too).
class PointerHand {
 public:
  explicit PointerHand(bool moving) : available_(tavelune::platform::FindOnPath("xdotool")) {
    if (!available_) return;
    thread_ = std::thread([this, moving] {
      std::string parkedAt;
      int tick = 0;
      while (!stop_) {
        const auto found = RunXClient("xdotool", {"search", "--onlyvisible", "--class", "chrom"});
        std::istringstream windows(found.value_or(""));
        std::string window, last;
        while (windows >> window) last = window;
        if (!last.empty()) {
          const auto geometry = RunXClient("xdotool", {"getwindowgeometry", "--shell", last});
          int x = 0, y = 0, width = 0, height = 0;
          if (geometry && Read(*geometry, "X", x) && Read(*geometry, "Y", y) &&
              Read(*geometry, "WIDTH", width) && Read(*geometry, "HEIGHT", height)) {
            // Below the browser's own bars, within the screen.
            const int px = std::max(0, x) + std::min(width, 1366) / 2 + (moving ? tick % 2 * 7 : 0);
            const int py = std::min(std::max(0, y) + 260, 700);
            const std::string at = last + "@" + std::to_string(px) + "," + std::to_string(py);
            if (moving || at != parkedAt) {
              if (RunXClient("xdotool", {"mousemove", std::to_string(px), std::to_string(py)}))
                parkedAt = at, ++moves_;
            }
          }
        }
        ++tick;
        std::this_thread::sleep_for(std::chrono::milliseconds(moving ? 120 : 200));
      }
    });
  }
  ~PointerHand() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  PointerHand(const PointerHand&) = delete;
  PointerHand& operator=(const PointerHand&) = delete;

  bool Available() const { return available_.has_value(); }
  // How often the pointer was put over a Chrome window.
  int Moves() const { return moves_; }

 private:
  static bool Read(const std::string& shell, const std::string& name, int& value) {
    const auto at = ("\n" + shell).find("\n" + name + "=");
    if (at == std::string::npos) return false;
    value = std::atoi(shell.c_str() + at + name.size() + 1);
    return true;
  }
  std::optional<std::filesystem::path> available_;
  std::atomic<bool> stop_{false};
  std::atomic<int> moves_{0};
  std::thread thread_;
};

}  // namespace testing_support

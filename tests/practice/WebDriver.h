#pragma once
// Test-only: a small W3C WebDriver client that starts /usr/bin/chromedriver
// with a headless Chromium in a fresh profile, and leaves no process or
// profile folder behind. Request bodies are never printed: they carry the
// text typed into password fields.
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "ChildProcess.h"
#include "site/PageModel.h"

namespace practice_test {

enum class Using { Css, XPath, LinkText };

struct Find {
  Using by;
  std::string value;
};

inline Find ByName(const std::string& name) { return {Using::Css, "*[name=\"" + name + "\"]"}; }
inline Find ByClass(const std::string& name) { return {Using::Css, "." + name}; }
inline Find ByXPath(const std::string& xpath) { return {Using::XPath, xpath}; }
inline Find ByLinkText(const std::string& text) { return {Using::LinkText, text}; }

// An element of the page model, found as the flows find it.
inline Find At(const tavelune::locators::Element& element) {
  switch (element.by) {
    case site::By::Name:
      return ByName(element.value);
    case site::By::ClassName:
      return ByClass(element.value);
    case site::By::LinkText:
      return ByLinkText(element.value);
    case site::By::XPath:
      break;
  }
  return ByXPath(element.value);
}

class WebDriver {
 public:
  WebDriver();  // throws std::runtime_error when ChromeDriver or Chromium fails
  ~WebDriver();
  WebDriver(const WebDriver&) = delete;
  WebDriver& operator=(const WebDriver&) = delete;

  void Navigate(const std::string& url);
  void DeleteCookies();
  // The element's id; throws std::runtime_error naming the locator when none is found.
  std::string Element(const Find& find);
  // Every match now, without waiting.
  std::vector<std::string> Elements(const Find& find);
  void Click(const Find& find) { ClickElement(Element(find)); }
  void Type(const Find& find, const std::string& text) { TypeInto(Element(find), text); }
  std::string Text(const Find& find) { return TextOf(Element(find)); }
  bool Present(const Find& find) { return !Elements(find).empty(); }

  // Clicks and returns once the page it was on has been replaced: a submit's
  // page change may start after Element Click has answered.
  void ClickToNewPage(const Find& find);

  void ClickElement(const std::string& element);
  void TypeInto(const std::string& element, const std::string& text);
  std::string TextOf(const std::string& element);
  bool Selected(const std::string& element);
  std::string CurrentPath();
  // Runs `script` as a function body in the page and answers what it returns.
  nlohmann::json Execute(const std::string& script);

  // Ends the session, the driver and its browser, and removes the profile.
  // True when no process of the driver's group and no profile folder is left.
  bool Quit();

 private:
  nlohmann::json Command(const std::string& method, const std::string& path,
                         const nlohmann::json& body = nlohmann::json::object());
  void SetImplicitWait(std::chrono::milliseconds wait);

  std::filesystem::path profile_;
  std::unique_ptr<ChildProcess> driver_;
  std::unique_ptr<httplib::Client> http_;
  std::string session_;
};

}  // namespace practice_test

#include "engine/pages/StepFailure.h"

#include "browser/Error.h"
#include "browser/WebDriverErrors.h"
#include "engine/pages/PageLooks.h"
#include "engine/pages/RepeatBudget.h"
#include "engine/session/EngineState.h"
#include "site/PageModel.h"

namespace tavelune {

namespace {

constexpr std::size_t kTitleLimit = 80;
constexpr std::size_t kTextLimit = 300;

// Every run of five or more digits blanked: an account number may stand on
// a page in a form the account file does not hold it in (zero-padded, with
// the branch before it), and nothing such may reach a report.
std::string WithoutLongNumbers(const std::string& text) {
  std::string kept;
  std::size_t run = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    const bool digit = i < text.size() && text[i] >= '0' && text[i] <= '9';
    if (digit) {
      ++run;
      continue;
    }
    kept += run >= 5 ? std::string("#####") : text.substr(i - run, run);
    run = 0;
    if (i < text.size()) kept += text[i];
  }
  return kept;
}

// The page's text on one line: every run of blanks one space.
std::string OneLine(const std::string& text) {
  std::string line;
  bool blank = false;
  for (char c : text) {
    const bool isBlank = c == ' ' || c == '\n' || c == '\r' || c == '\t';
    if (isBlank && !line.empty()) blank = true;
    if (isBlank) continue;
    if (blank) line += ' ';
    blank = false;
    line += c;
  }
  return line;
}

std::string CodeName(browser::ErrorCode code) {
  using browser::ErrorCode;
  const auto w3c = browser::W3CErrorString(code);
  if (!w3c.empty()) return std::string(w3c);
  switch (code) {
    case ErrorCode::ConnectionLost:
      return "connection lost";
    case ErrorCode::ProtocolError:
      return "protocol error";
    case ErrorCode::SessionClosed:
      return "session closed";
    case ErrorCode::StartFailed:
      return "start failed";
    case ErrorCode::DriverVersionMismatch:
      return "driver version mismatch";
    default:
      return "unknown error";
  }
}

// The page model's key of the element, or how it is found when the model
// has no such element.
std::string ElementName(const site::Locator& locator) {
  for (const auto* page : locators::kPages)
    for (const auto* element : page->elements)
      if (element->by == locator.by && locator.value == element->value)
        return std::string(page->name) + "." + element->key;
  return "(not in the page model)";
}

// The address without scheme, host, query or fragment: a query may carry
// what was typed into a form.
std::string PathOf(const std::string& url) {
  std::string path = url;
  if (const auto scheme = path.find("://"); scheme != std::string::npos) {
    const auto slash = path.find('/', scheme + 3);
    path = slash == std::string::npos ? "/" : path.substr(slash);
  }
  return path.substr(0, path.find_first_of("?#"));
}

// At most `limit` bytes, cut before a UTF-8 sequence, never inside one.
std::string Shortened(std::string text, std::size_t limit) {
  if (text.size() <= limit) return text;
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end) + "…";
}

void Scrub(std::string& line) {
  const auto& record = AccountRecord();
  if (!record.is_object()) return;
  for (const auto& [key, value] : record.items()) {
    if (!value.is_string()) continue;
    const std::string secret = value.get<std::string>();
    if (secret.empty()) continue;
    for (auto at = line.find(secret); at != std::string::npos; at = line.find(secret, at + 3))
      line.replace(at, secret.size(), "***");
  }
}

}  // namespace

std::string StepFailureDetail(std::exception_ptr failure) noexcept {
  try {
    std::string error = "no error";
    std::optional<site::Locator> about;
    if (failure) {
      try {
        std::rethrow_exception(failure);
      } catch (const browser::Error& e) {
        error = CodeName(e.code());
        about = e.about();
      } catch (...) {
        error = "a check of the flow";
      }
    }
    std::string page = "no page (the session is gone)";
    if (SiteSession* session = CurrentSiteSession()) {
      if (!about) about = session->browser->LastLocator();
      try {
        auto& browser = *session->browser;
        const std::string url = browser.CurrentUrl();
        page = (IsSiteAddress(url) ? PathOf(url)
                                   : "(not the site's) " + url.substr(0, url.find_first_of("?#"))) +
               " \"" + Shortened(browser.Title(), kTitleLimit) + "\"";
        // Blanked before it is cut, so that no value is cut out of its blanking.
        std::string text = WithoutLongNumbers(OneLine(browser.PageText()));
        Scrub(text);
        page += ", text \"" + Shortened(text, kTextLimit) + "\"";
      } catch (...) {
        page = "no page (the browser does not answer)";
      }
    }
    std::string line = "detail: element " + (about ? ElementName(*about) : std::string("none")) +
                       ", error " + error + ", page " + page;
    if (const std::string repeats = RepeatSummary(); !repeats.empty()) line += ", " + repeats;
    Scrub(line);
    return line;
  } catch (...) {
    return "detail: not available";
  }
}

}  // namespace tavelune

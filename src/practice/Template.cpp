/*
 * Expands a page template in one pass from left to right. FillTemplate hands the markup to a
 * Filler, which copies plain text, looks up values and calls itself for the body of a kept
 * section. What it inserts goes straight to the output and is not scanned, so a value holding {{
 * is not taken for a tag. A broken tag or a missing value throws, and the partial page is lost
 * with the local string.
 */
#include "practice/Template.h"

#include <stdexcept>

#include "site/PageModel.h"

namespace practice {

namespace {

class Filler {
 public:
  Filler(std::string_view name, const ElementFilter& filter, const TemplateValues& values)
      : name_(name), filter_(filter), values_(values) {}

  void Fill(std::string_view markup, std::string& out) const {
    std::size_t at = 0;
    while (true) {
      const std::size_t open = markup.find("{{", at);
      // Without another {{ the count is npos, which takes all the text that is left.
      out.append(markup.substr(at, open == std::string_view::npos ? open : open - at));
      if (open == std::string_view::npos) return;
      const std::size_t close = markup.find("}}", open);
      if (close == std::string_view::npos) Fail("an unclosed {{");
      const std::string_view tag = markup.substr(open + 2, close - open - 2);
      at = close + 2;
      if (tag.empty()) Fail("an empty {{}}");
      const char kind = tag.front();
      const std::string_view what = tag.substr(1);
      if (kind == '?' || kind == '#' || kind == '^') {
        const std::string end = "{{/" + std::string(what) + "}}";
        // The first matching end counts, so a section inside one of the same name would close the
        // outer one early.
        const std::size_t body_end = markup.find(end, at);
        if (body_end == std::string_view::npos) Fail("no " + end);
        // A dropped body is skipped unread, so missing values inside it do not throw.
        if (Keeps(kind, what)) Fill(markup.substr(at, body_end - at), out);
        at = body_end + end.size();
      } else if (kind == '&') {
        out += Value(values_.html, what);
      } else if (kind == '@') {
        out += Escape(ModelText(what));
      } else if (kind == '/') {
        Fail("{{" + std::string(tag) + "}} without its opening");
      } else {
        // A plain name has no kind character, so the whole tag is looked up, not the part after
        // its first character.
        out += Escape(Value(values_.text, tag));
      }
    }
  }

 private:
  bool Keeps(char kind, std::string_view what) const {
    if (kind == '?') return filter_.Shows(what);
    const bool set = values_.flags.find(what) != values_.flags.end();
    return kind == '#' ? set : !set;
  }

  const std::string& Value(const std::map<std::string, std::string, std::less<>>& values,
                           std::string_view what) const {
    const auto found = values.find(what);
    if (found == values.end()) Fail("no value for " + std::string(what));
    return found->second;
  }

  [[noreturn]] void Fail(const std::string& problem) const {
    throw std::logic_error("page template " + std::string(name_) + ": " + problem);
  }

  // A view and two references: a Filler must not outlive the arguments of FillTemplate, which uses
  // it within one statement.
  std::string_view name_;
  const ElementFilter& filter_;
  const TemplateValues& values_;
};

}  // namespace

std::string FillTemplate(std::string_view name, const ElementFilter& filter,
                         const TemplateValues& values) {
  std::string out;
  Filler(name, filter, values).Fill(TemplateMarkup(name), out);
  return out;
}

std::string_view ModelText(std::string_view key) {
  // The first element with the key that is not found by XPath wins. XPath elements are passed over
  // because their value is a path, not a name or text that a page could carry.
  for (const auto* page : tavelune::locators::kPages)
    for (const auto* element : page->elements)
      if (element->key == key && element->by != site::By::XPath) return element->value;
  throw std::logic_error("the page model has no element " + std::string(key) +
                         " found by name, class or link text");
}

}  // namespace practice

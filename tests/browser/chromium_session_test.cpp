// The session against real Chromium, on static pages from 127.0.0.1. One
// session serves every case here; each case navigates to its own page.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "browser/ActionSelfCheck.h"
#include "browser/ChromeSession.h"
#include "browser/WebDriverCommands.h"
#include "test_support.h"

namespace browser {
namespace {

using namespace std::chrono_literals;
using test::PageServer;

// Given as the last argument to the pages that clicks and submits lead to (/arrived, /echo,
// /echo-all). With an answer this slow, a call that returned before the new document was there
// would leave the test looking at the old one.
constexpr auto kSlowPage = 800ms;

// Escapes character by character, so an ampersand put in by one replacement is never escaped
// again: a"b becomes a&quot;b. A newline becomes a character reference, so it stays part of the
// value. Single quotes pass through unchanged, so in an attribute the result belongs between
// double quotes.
std::string HtmlAttribute(const std::string& value) {
  std::string out;
  for (const char c : value) {
    if (c == '&')
      out += "&amp;";
    else if (c == '"')
      out += "&quot;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '\n')
      out += "&#10;";
    else
      out.push_back(c);
  }
  return out;
}

// Registers the pages on the given server. The shared fixture calls it once, and each
// ChromiumClickToNewPage case calls it for a server of its own. The forms name no method, so they
// submit by GET and their fields arrive as query parameters, which the echo pages write back as
// text a test can compare.
void AddPages(PageServer& pages) {
  // The decoys stand before the real matches, so a prefix match on a name or class, or a look at
  // the wrong attribute, would return a decoy's text. The first real match by name is nested
  // deeper than the second, which tells document order apart from depth.
  pages.Page("/locators", R"(<!doctype html><html><body>
    <i name="target2">decoy: longer name</i>
    <i data-name="target">decoy: other attribute</i>
    <div><div><span name="target">first by name</span></div></div>
    <input name="target" value="second by name">
    <p class="item-x">decoy: class prefix</p>
    <div><p class="x item y">first by class</p></div>
    <p class="item">second by class</p>
    <a href="/arrived?from=1">Next page</a>
    <a href="/arrived?from=2"><b>Next</b></a>
    <a href="/arrived?from=3">Next</a>
    <ul><li><em>first by xpath</em></li></ul><em>second by xpath</em>
    </body></html>)");
  // The heading repeats the "from" parameter, so a test can tell which link was followed, for
  // example "arrived from 2".
  pages.Page(
      "/arrived",
      [](const httplib::Request& request) {
        return "<!doctype html><h1 id='arrived'>arrived from " + request.get_param_value("from") +
               "</h1>";
      },
      kSlowPage);
  // The submit button carries a class but no name, so it adds nothing to the query and the echo
  // shows q alone.
  pages.Page("/form", R"(<!doctype html><form action="/echo">
    <input name="q" value="abc"><input type="submit" class="go" value="Go"></form>)");
  pages.Page(
      "/echo",
      [](const httplib::Request& request) {
        return "<!doctype html><p id='echo'>q=" + request.get_param_value("q") + "</p>";
      },
      kSlowPage);
  // Holds three cases in one form: a radio button reached through the span in its label, a submit
  // button that is not displayed, and one pushed 3000px down so that it has to be scrolled to.
  pages.Page("/choices", R"(<!doctype html><form action="/echo">
    <label><input type="radio" name="q" value="chosen"><span id="choice">choose</span></label>
    <button type="submit" id="hidden" style="display:none">hidden</button>
    <div style="height:3000px"></div><button type="submit" id="far">far below</button></form>)");
  // The same choice, once free below the fold, once under a banner that takes
  // its clicks.
  const std::string choice =
      R"(<label><input type="radio" name="q" value="chosen"><span id="choice">choose</span></label>
    <div style="height:300px"></div><button type="submit" id="send">send</button></form>)";
  // The shared piece closes the form but does not open it, so each page that uses it has to put
  // the opening form tag in front.
  pages.Page("/choice-free",
             R"(<!doctype html><form action="/echo"><div style="height:3000px"></div>)" + choice);
  // The 300px spacer inside the shared piece puts the send button below the 100px banner. The
  // label is covered while the form can still be sent, which lets a test see what was submitted
  // without the choice.
  pages.Page("/choice-covered",
             R"(<!doctype html><form action="/echo">)" + choice +
                 R"(<div style="position:fixed;left:0;top:0;width:100%;height:100px"></div>)");
  // A form of every kind of entry: a field that holds a text already, a
  // password field, a choice through its label below the fold.
  const std::string fields =
      R"(<input name="q" value="abc"><input name="p" type="password">
    <div style="height:3000px"></div>
    <label><input type="radio" name="r" value="chosen"><span id="choice">choose</span></label>
    <button type="submit" id="send">send</button></form>)";
  pages.Page("/fill", R"(<!doctype html><form action="/echo-all">)" + fields);
  // Both text fields lie at the top under the 100px banner, while the label and the send button
  // come after the 3000px spacer.
  pages.Page("/fill-covered",
             R"(<!doctype html><form action="/echo-all">)" + fields +
                 R"(<div style="position:fixed;left:0;top:0;width:100%;height:100px"></div>)");
  // The field is missing from the markup and is added by a timer after 400 ms, so a look taken as
  // soon as the page has loaded can come too early for it.
  pages.Page("/fill-late", R"(<!doctype html><form action="/echo-all" id="f">
    <button type="submit" id="send">send</button></form><script>
    setTimeout(() => { const q = document.createElement('input'); q.name = 'q';
      document.getElementById('f').prepend(q); }, 400);
    </script>)");
  // A page that writes down every input event it gets, in order: a field at
  // the top, a choice far below it, then a field at the top again.
  pages.Page("/fill-events", R"(<!doctype html><form action="/echo-all">
    <input name="q"><pre id="log"></pre><div style="height:3000px"></div>
    <label><input type="radio" name="r" value="chosen"><span id="choice">choose</span></label>
    </form><script>
    const log = document.getElementById('log');
    for (const type of ['mousedown', 'mouseup', 'click', 'keydown', 'keyup'])
      document.addEventListener(type, (e) => {
        const on = e.target.name || e.target.id;
        log.textContent += type + ':' + on + (e.key ? ':' + e.key : '') + ' ';
      }, true);
    </script>)");
  // Fields that rewrite what they hold once they lose the focus, and one that
  // takes two characters only.
  pages.Page("/fill-rewritten", R"html(<!doctype html><form action="/echo-all">
    <input name="q" onblur="this.value = Number(this.value).toLocaleString('en-US')">
    <input name="p" onblur="this.value = this.value.replace(/[0-9]/g,
      (d) => String.fromCharCode(d.charCodeAt(0) + 0xFEE0))">
    <input name="r" maxlength="2"><button type="submit" id="send">send</button></form>)html");
  // Prints q, p and r in this fixed order whatever the form holds. A field the form lacks, or a
  // radio button not chosen, comes out empty: a form with just q set to late gives
  // "q=late;p=;r=;".
  pages.Page(
      "/echo-all",
      [](const httplib::Request& request) {
        std::string shown;
        for (const char* name : {"q", "p", "r"})
          shown += std::string(name) + "=" + request.get_param_value(name) + ";";
        // The echoed text is what a test typed, so characters such as & and < have to be escaped
        // to be shown as typed instead of being read as markup.
        return "<!doctype html><p id='echo'>" + HtmlAttribute(shown) + "</p>";
      },
      kSlowPage);
  // Pages that move or cover an element between the look for it and its
  // click. What takes a click it was not meant for writes it into "taken".
  const std::string taken = R"html(<input name="taken" value="">
    <script>const took = (what) => { document.getElementsByName('taken')[0].value += what + ' '; };
    </script>)html";
  // A banner, a link away, is put above the button by the first mouse move.
  pages.Page("/banner-on-move", R"html(<!doctype html><body><form action="/echo" id="f">
    <input type="hidden" name="q" value="moved"><button type="submit" id="send">send</button>
    </form>)html" + taken + R"html(<script>
    document.addEventListener('mousemove', () => {
      if (document.getElementById('banner')) return;
      const a = document.createElement('a'); a.id = 'banner'; a.href = '/arrived?from=banner';
      a.textContent = 'news'; a.style = 'display:block;height:200px;background:#ccc';
      a.addEventListener('mousedown', () => took('banner'));
      document.body.prepend(a);
    }, true);
    </script></body>)html");
  // A fixed bar, a link away, over a form's field and its button.
  pages.Page("/under-bar", R"html(<!doctype html><body><form action="/echo" id="f">
    <input name="q" value="abc"><button type="submit" id="send">send</button></form>)html" +
                               taken +
                               R"html(<a id="bar" href="/arrived?from=bar" onmousedown="took('bar')"
    style="position:fixed;left:0;top:0;width:100%;height:100px;background:#eee">notice</a>
    </body>)html");
  // A notice fixed over the window's foot, a link away, over the middle of a
  // link and a button in view, as a brokerage's maintenance notice lies: a
  // viewport a few pixels shorter (a window with the automation infobar)
  // puts the middle under it.
  pages.Page("/under-foot", R"html(<!doctype html><body style="margin:0">
    <div style="height:calc(75vh - 8px)"></div>
    <a id="go" href="/arrived?from=foot" style="display:inline-block;height:24px">go</a>
    <button id="press" style="height:24px" onclick="took('press')">press</button>
    <div style="height:50vh"></div>)html" +
                                taken +
                                R"html(<a id="notice" href="/arrived?from=notice"
    onmousedown="took('notice')" style="position:fixed;left:0;right:0;bottom:0;height:25vh;
    background:#223;z-index:9">notice</a></body>)html");
  // A suggest list that typing opens over the choice and the button below
  // the field; picking a suggestion rewrites the field.
  pages.Page("/suggest", R"html(<!doctype html><body><form action="/echo-all">
    <input name="q" autocomplete="off" style="display:block">
    <label><input type="radio" name="r" value="chosen"><span id="choice">choose</span></label>
    <button type="submit" id="send">send</button></form>)html" +
                             taken + R"html(
    <div id="list" style="display:none;position:absolute;left:0;top:30px;width:100%;
      height:300px;background:#fff;z-index:9">1001 suggested</div><script>
    const q = document.getElementsByName('q')[0], list = document.getElementById('list');
    q.addEventListener('input', () => { list.style.display = 'block'; });
    list.addEventListener('mousedown', () => { took('suggestion'); q.value = '1001'; });
    </script></body>)html");
  // Choices that are no input's label: a span a script styles as a radio
  // button, a label without a control, and a label that names its input.
  pages.Page("/choices-styled", R"html(<!doctype html><body><form action="/echo-all">
    <input type="hidden" name="q" value="">
    <span role="radiogroup"><span role="radio" aria-checked="false" id="styled" tabindex="0">
      <b>styled</b></span></span>
    <label id="bare">bare label</label>
    <input type="radio" name="r" value="named" id="named" style="display:none">
    <label for="named" id="naming"><span>named</span></label>
    <span role="radio" aria-checked="false" id="refusing">refusing</span>
    <button type="submit" id="send">send</button></form><script>
    const styled = document.getElementById('styled');
    styled.addEventListener('click', () => {
      styled.setAttribute('aria-checked', 'true');
      document.getElementsByName('q')[0].value += 'styled';
    });
    document.getElementById('bare').addEventListener('click', () => {
      document.getElementsByName('q')[0].value += 'bare';
    });
    </script></body>)html");
  // The button belongs to no form and its handler returns false, so a click has an effect on
  // neither the document nor the address.
  pages.Page("/stays", R"(<!doctype html><button id="stay" onclick="return false">Stay</button>)");
  // A double-submit guard: the clicked button is swapped for a busy one, and
  // the form posts a moment later (or, on /swaps, never).
  const auto guarded = [](const char* post) {
    // The script given as post runs inside the click handler, after the default submit was
    // prevented and the button replaced. The clicked element is then out of the document while the
    // document itself is still the old one, so the loss of the button is no sign that a new page
    // came.
    return std::string(R"(<!doctype html><form action="/echo" id="f">
    <input name="q" value="guarded"><input type="submit" id="send" value="send"></form><script>
    document.getElementById('send').addEventListener('click', (e) => {
      e.preventDefault();
      const busy = document.createElement('button');
      busy.disabled = true; busy.textContent = '送信中…'; busy.id = 'busy';
      e.target.replaceWith(busy);
      )") + post +
           "});</script>";
  };
  // The form is posted 300 ms after the swap, which leaves a span in which the busy button is all
  // there is to see.
  pages.Page("/guarded", guarded("setTimeout(() => document.getElementById('f').submit(), 300);"));
  // With an empty script nothing follows the swap, so the busy button stays for good.
  pages.Page("/swaps", guarded(""));
  // The digits and the comma are full-width, so a search for plain 1001 finds them only after
  // folding. The hidden paragraph must not turn up in the page's text.
  pages.Page("/full-width", R"(<!doctype html><body><p>銘柄 １００１ 数量 １，０００株</p>
    <p style="display:none">hidden 9999</p></body>)");
  // The runs of blanks and the line break in the first block collapse when rendered, and its
  // hidden span is not shown. The second block has two paragraphs, which render as two lines.
  pages.Page("/text", R"(<!doctype html><body>
    <div id="inline">  Hello   <span style="display:none">hidden</span><b>world</b>
    </div>
    <div id="blocks"><p>line one</p><p>line two</p></div></body>)");
  // The paragraph gets a name attribute so that ByName can find it, although it is no form field.
  pages.Page("/late", R"(<!doctype html><body><script>
    setTimeout(() => { const p = document.createElement('p'); p.setAttribute('name', 'late');
      p.textContent = 'arrived late'; document.body.appendChild(p); }, 400);
    </script></body>)");
}

// Holds one browser and one page server for the whole suite. The server's record of requests grows
// from case to case, so tests compare counts taken before and after an action and never rely on
// absolute numbers. What a page holds is reset by navigating to it again.
class ChromiumSessionTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    pages_ = new PageServer;
    AddPages(*pages_);
    // A browser that fails to open leaves session_ null and its message in openError_. SetUp then
    // fails each case with that reason.
    try {
      // Ownership passes to the static pointer here; TearDownTestSuite deletes it.
      session_ = ChromeSession::Open(test::ChromiumSettings()).release();
    } catch (const std::exception& error) {
      openError_ = error.what();
    }
  }
  static void TearDownTestSuite() {
    // The session goes before the server, so the browser never outlives the pages it may still be
    // connected to. When the open failed, session_ is null and the delete does nothing.
    delete session_;
    session_ = nullptr;
    delete pages_;
  }
  // A fatal failure in SetUp makes the framework skip the test body, so the bodies may use
  // session() without checking for null.
  void SetUp() override {
    ASSERT_NE(session_, nullptr) << "Chromium did not start: " << openError_;
  }

  // Gives the general Session interface. Tests that need the raw WebDriver client, the session id
  // or the pacing flag use session_ directly.
  static Session& session() { return *session_; }
  static std::string Url(const std::string& path) { return pages_->Url(path); }
  // A page's text without the blanks it ends with.
  static std::string TrimmedText(const Locator& locator) {
    // The log of /fill-events ends each entry with a blank, so the text may end with one that the
    // expected string does not have.
    std::string text = session().Text(locator);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }

  static ChromeSession* session_;
  static PageServer* pages_;
  // Keeps the reason of a failed open from SetUpTestSuite until SetUp reports it.
  static std::string openError_;
};

ChromeSession* ChromiumSessionTest::session_ = nullptr;
PageServer* ChromiumSessionTest::pages_ = nullptr;
std::string ChromiumSessionTest::openError_;

// Runs the action on the calling thread and measures it with a clock that never goes back. An
// exception passes through and no time is returned, so callers that expect an error wrap the
// action in CodeOf or OutcomeOf. The result is cut to whole milliseconds: 1499.9 ms counts as
// 1499.
template <class F>
std::chrono::milliseconds TimeOf(F&& action) {
  const auto start = std::chrono::steady_clock::now();
  action();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               start);
}

// For actions that have to fail: returns the code of the Error thrown. Other exception types are
// not caught and end the test. Where success is allowed as well, OutcomeOf is the one to use.
ErrorCode CodeOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Error& error) {
    return error.code();
  }
  // An action that returns normally is recorded as a failure without stopping the test, so the
  // caller still needs some code to go on with.
  ADD_FAILURE() << "no error";
  return ErrorCode::UnknownError;
}

// Each row's text belongs to the first true match, so a decoy, or a later element that also
// matches, shows up as a different string.
TEST_F(ChromiumSessionTest, EveryStrategyFindsTheFirstMatchInDocumentOrder) {
  session().Navigate(Url("/locators"));
  const std::vector<std::pair<Locator, std::string>> rows = {
      {ByName("target"), "first by name"},
      {ByClassName("item"), "first by class"},
      {ByXPath("//em"), "first by xpath"},
      {ByLinkText("Next page"), "Next page"},
  };
  for (const auto& [locator, text] : rows)
    EXPECT_EQ(session().Text(locator), text) << locator.value;
}

// A partial match would follow link 1 and show "arrived from 1". A match on the link's own text
// node alone would pass over link 2, whose word sits in a bold child, and show "arrived from 3".
TEST_F(ChromiumSessionTest, LinkTextMatchesTheWholeVisibleText) {
  session().Navigate(Url("/locators"));
  session().ClickToNewPage(ByLinkText("Next"));  // not "Next page"; the first whole match is link 2
  EXPECT_EQ(session().Text(ByXPath("//h1")), "arrived from 2");
}

// The field starts with abc, so two calls give abc, then abcdef, then abcdefghi. A Type that
// cleared the field first would send ghi alone.
TEST_F(ChromiumSessionTest, TypeAppendsToWhatTheFieldHolds) {
  session().Navigate(Url("/form"));
  session().Type(ByName("q"), "def");
  session().Type(ByName("q"), "ghi");
  session().ClickToNewPage(ByClassName("go"));
  EXPECT_EQ(session().Text(ByXPath("//p[@id='echo']")), "q=abcdefghi");
}

TEST_F(ChromiumSessionTest, ClickToNewPageReturnsOnceTheSubmittedPageHasReplacedTheForm) {
  session().Navigate(Url("/form"));
  session().ClickToNewPage(ByClassName("go"));
  // IsPresent does not wait, so both checks look at the document as it is when ClickToNewPage
  // returns. A return on the old form would fail them.
  EXPECT_FALSE(session().IsPresent(ByClassName("go")));
  EXPECT_TRUE(session().IsPresent(ByXPath("//p[@id='echo']")));
}

TEST_F(ChromiumSessionTest, ClickToNewPageWaitsForTheFormAGuardPostsAfterSwappingItsButton) {
  session().Navigate(Url("/guarded"));
  // Earlier cases have already requested /echo from the same server, so the number is taken right
  // before the click.
  const auto postedBefore = pages_->QueriesOf("/echo").size();
  session().ClickToNewPage(ByXPath("//input[@id='send']"));
  // Looked at at once, the page is the answer to the guard's post.
  EXPECT_TRUE(session().IsPresent(ByXPath("//p[@id='echo']")));
  EXPECT_FALSE(session().IsPresent(ByXPath("//*[@id='busy']")));
  // Exactly one more request: the wait must not be met by clicking again, which would submit the
  // form twice.
  EXPECT_EQ(pages_->QueriesOf("/echo").size(), postedBefore + 1);
}

TEST_F(ChromiumSessionTest, AWindowOfItsOwnKeepsItsPageAndGetsTheFirstWindowsSize) {
  // Asks the browser for the rectangle of whichever window is current, through the raw client. The
  // position is left out because the comparison is about size.
  const auto rect = [] {
    const auto value = session_->client().Execute(
        Command::GetWindowRect, {session_->sessionId(), {}}, nullptr, std::chrono::seconds(10));
    return std::make_pair(value.at("width").get<int>(), value.at("height").get<int>());
  };
  session().Navigate(Url("/form"));
  session().Type(ByName("q"), "def");
  const std::string first = session().WindowHandle();
  const auto firstRect = rect();
  // The new handle is returned while the session stays in the first window; getting there takes a
  // SwitchToWindow of its own.
  const std::string second = session().NewWindow();
  EXPECT_NE(second, first);
  EXPECT_EQ(session().WindowHandle(), first) << "opening a window leaves the current one";

  session().SwitchToWindow(second);
  EXPECT_EQ(session().WindowHandle(), second);
  EXPECT_EQ(rect(), firstRect);
  // Loads another page in the second window, so that the check of the first window below would
  // notice if both showed the same page.
  session().Navigate(Url("/text"));
  EXPECT_TRUE(session().IsPresent(ByXPath("//div[@id='blocks']")));

  // The first window's form holds what was typed into it.
  session().SwitchToWindow(first);
  // The typed text would be gone had the first window been reloaded or navigated in the meantime.
  EXPECT_EQ(session().ValueNow(ByName("q")), "abcdef");
  EXPECT_FALSE(session().IsPresent(ByXPath("//div[@id='blocks']")));
  // A switch to the window the session stands in asks the browser nothing.
  std::vector<std::string> commands;
  session_->client().SetTrace([&](const std::string& line) { commands.push_back(line); });
  session().SwitchToWindow(first);
  // The trace writes into a local vector by reference, so it has to be taken off before the test
  // ends; the session lives on into the next case.
  session_->client().SetTrace(nullptr);
  EXPECT_TRUE(commands.empty()) << testing::PrintToString(commands);

  session().SwitchToWindow(second);
  // Once the current window is closed the session stands in none, so the switch to the first
  // window has to follow before any other work.
  session().CloseWindow();
  session().SwitchToWindow(first);
  EXPECT_EQ(CodeOf([&] { session().SwitchToWindow(second); }), ErrorCode::NoSuchWindow);
  // Comes after the refused switch on purpose: the click works only if the failed attempt left the
  // session in the first window.
  session().ClickToNewPage(ByClassName("go"));
  EXPECT_EQ(session().Text(ByXPath("//p[@id='echo']")), "q=abcdef");
}

TEST_F(ChromiumSessionTest, PageTextIsTheVisibleTextFoldedByNfkc) {
  session().Navigate(Url("/full-width"));
  const std::string text = session().PageText();
  // Folding turns the full-width digits and comma into ASCII, so １，０００ reads 1,000, while the
  // kanji stay as they are.
  EXPECT_NE(text.find("銘柄 1001 数量 1,000株"), std::string::npos) << text;
  EXPECT_EQ(text.find("9999"), std::string::npos) << text;
}

// Pages on which a click leads to no new document: the old one stays, with
// its button or with the one a guard swapped in.
class ChromiumClickToNewPage : public testing::TestWithParam<const char*> {};

// Opens a browser of its own, because the timeouts are set when a session opens and the shared
// session must keep its usual ones.
TEST_P(ChromiumClickToNewPage, ClickThatLeavesTheDocumentInPlaceFailsAfterThePageLoadTimeout) {
  PageServer pages;
  AddPages(pages);
  auto settings = test::ChromiumSettings();
  settings.pageLoadTimeout = std::chrono::milliseconds(1500);
  // Far longer than the page-load timeout, so that an end by any other wait
  // of the session stands out however slow a busy machine makes each command.
  settings.implicitWait = std::chrono::milliseconds(20'000);
  // Declared after the server, so it is destroyed first and the browser is closed while its pages
  // are still served.
  auto session = ChromeSession::Open(settings);
  session->Navigate(pages.Url(GetParam()));
  // Timed from the click on: the look at the element before it is no part
  // of the timeout.
  std::optional<std::chrono::steady_clock::time_point> clicked;
  // Notes the time of the first click command, whether the session sends it as an action sequence
  // or as an element click. Later clicks are ignored, since they would make the measured wait look
  // shorter.
  session->client().SetTrace([&](const std::string& line) {
    if (!clicked && (line.find("(Perform Actions)") != std::string::npos ||
                     line.find("(Element Click)") != std::string::npos))
      clicked = std::chrono::steady_clock::now();
  });
  ErrorCode code = ErrorCode::UnknownError;
  bool sent = false;
  code = CodeOf([&] {
    // The inner handler notes that the error was a ClickSentError and throws it on, so that CodeOf
    // can still read its code. CodeOf alone would lose that difference.
    try {
      // One XPath serves both pages: /stays has the button "stay", /swaps has "send".
      session->ClickToNewPage(ByXPath("//*[@id='stay' or @id='send']"));
    } catch (const ClickSentError&) {
      sent = true;
      throw;
    }
  });
  const auto failed = std::chrono::steady_clock::now();
  session->client().SetTrace(nullptr);
  EXPECT_EQ(code, ErrorCode::Timeout);
  EXPECT_TRUE(sent) << "a click that may have reached the page is never \"not sent\"";
  // Stops the test here, because the next line reads the optional and must not do so when it is
  // empty.
  ASSERT_TRUE(clicked) << "no click was sent";
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(failed - *clicked);
  // The wait has to last the full 1500 ms and end well before the 20 s of the implicit wait, which
  // shows that the page-load timeout ended it.
  EXPECT_GE(took, settings.pageLoadTimeout);
  EXPECT_LT(took, settings.implicitWait);
}

INSTANTIATE_TEST_SUITE_P(, ChromiumClickToNewPage, testing::Values("/stays", "/swaps"),
                         [](const auto& row) {
                           // Test names may hold letters, digits and underscores but no slash, so
                           // the path is mapped to a word. Making a std::string compares the
                           // characters and not the pointers.
                           return std::string(row.param).substr(1) == "stays" ? "ButtonStays"
                                                                              : "ButtonSwapped";
                         });

// The radio button is never clicked itself: the span sits in its label, and the browser passes the
// click on. Had the choice not been taken, the echo would show "q=" without a value.
TEST_F(ChromiumSessionTest, ClickChoosesThroughALabelAndReachesAButtonBelowTheFold) {
  session().Navigate(Url("/choices"));
  session().Click(ByXPath("//span[@id='choice']"));
  session().ClickToNewPage(ByXPath("//button[@id='far']"));
  EXPECT_EQ(session().Text(ByXPath("//p[@id='echo']")), "q=chosen");
}

// The label itself is 3000px down here, so Choose has to bring it into view before it can click.
TEST_F(ChromiumSessionTest, ChooseTakesAChoiceThroughItsLabelBelowTheFold) {
  session().Navigate(Url("/choice-free"));
  session().Choose(ByXPath("//span[@id='choice']"));
  session().ClickToNewPage(ByXPath("//button[@id='send']"));
  EXPECT_EQ(session().Text(ByXPath("//p[@id='echo']")), "q=chosen");
}

TEST_F(ChromiumSessionTest, AChoiceThatAnotherElementTookTheClickOfIsRefused) {
  session().Navigate(Url("/choice-covered"));
  // The banner swallows the click without any error from the page, so Choose must notice for
  // itself that the choice was not taken.
  EXPECT_EQ(CodeOf([] { session().Choose(ByXPath("//span[@id='choice']")); }),
            ErrorCode::ElementClickIntercepted);
  // The banner took the click: the form goes without the choice.
  session().ClickToNewPage(ByXPath("//button[@id='send']"));
  EXPECT_EQ(session().Text(ByXPath("//p[@id='echo']")), "q=");
}

// The expected q is traced from the order of entries: the field holds abc, the first entry adds
// De1~, and the last adds f after the password and the choice. The texts mix upper case and
// symbols, which need the Shift key on common keyboards.
TEST_F(ChromiumSessionTest, FillTypesAfterWhatFieldsHoldAndPicksChoicesInOneAction) {
  std::vector<std::string> commands;
  session_->client().SetTrace([&](const std::string& line) { commands.push_back(line); });
  session().Navigate(Url("/fill"));
  session().Fill({TypeEntry(ByName("q"), "De1~"), TypeEntry(ByName("p"), "Pw#9x!Z"),
                  ChoiceEntry(ByXPath("//span[@id='choice']")), TypeEntry(ByName("q"), "f")});
  // Taken off before the click, so that the commands of ClickToNewPage do not count as commands of
  // Fill.
  session_->client().SetTrace(nullptr);
  session().ClickToNewPage(ByXPath("//button[@id='send']"));
  EXPECT_EQ(session().Text(ByXPath("//p[@id='echo']")), "q=abcDe1~f;p=Pw#9x!Z;r=chosen;");
  EXPECT_THAT(commands, testing::Contains(testing::HasSubstr("(Perform Actions)")));
  EXPECT_THAT(commands, testing::Not(testing::Contains(testing::HasSubstr("(Element Send Keys)"))));
  // Fill locates its elements without a Find Element command for each of them.
  EXPECT_THAT(commands, testing::Not(testing::Contains(testing::HasSubstr("(Find Element)"))));
}

// The second entry for q comes after a choice far below, so the field has to be scrolled back to
// and clicked again. The log would show keys landing in the wrong element or events out of order.
TEST_F(ChromiumSessionTest, FillSendsTheEventsOfAUserInTheirOrderAlsoAcrossAScroll) {
  session().Navigate(Url("/fill-events"));
  session().Fill({TypeEntry(ByName("q"), "1a"), ChoiceEntry(ByXPath("//span[@id='choice']")),
                  TypeEntry(ByName("q"), "2")});
  // After the click on the field comes the End key, which puts the caret behind what the field
  // already holds. Without it the text could land wherever the click set the caret.
  const std::string field = "mousedown:q mouseup:q click:q keydown:q:End keyup:q:End ";
  // One press on the span gives two click events: the browser sends the second to the radio button
  // r that the label belongs to. The log listens in the capture phase on the document, so it sees
  // both.
  const std::string choice = "mousedown:choice mouseup:choice click:choice click:r ";
  EXPECT_EQ(TrimmedText(ByXPath("//pre[@id='log']")),
            field + "keydown:q:1 keyup:q:1 keydown:q:a keyup:q:a " + choice + field +
                "keydown:q:2 keyup:q:2");
}

// A text with a blank goes by Element Send Keys instead of the single action. The leading blank
// has to survive as well: abc and " d e" give "abc d e".
TEST_F(ChromiumSessionTest, FillTypesATextWithASpaceFieldByField) {
  std::vector<std::string> commands;
  session_->client().SetTrace([&](const std::string& line) { commands.push_back(line); });
  session().Navigate(Url("/fill"));
  session().Fill({TypeEntry(ByName("q"), " d e"), ChoiceEntry(ByXPath("//span[@id='choice']"))});
  session_->client().SetTrace(nullptr);
  session().ClickToNewPage(ByXPath("//button[@id='send']"));
  EXPECT_EQ(session().Text(ByXPath("//p[@id='echo']")), "q=abc d e;p=;r=chosen;");
  EXPECT_THAT(commands, testing::Contains(testing::HasSubstr("(Element Send Keys)")));
}

// The one entry names a field that is not there when the page loads. The form has no p or r, so
// these come back empty in the echo.
TEST_F(ChromiumSessionTest, FillWaitsForAFieldThatComesAfterTheLoad) {
  session().Navigate(Url("/fill-late"));
  session().Fill({TypeEntry(ByName("q"), "late")});
  session().ClickToNewPage(ByXPath("//button[@id='send']"));
  EXPECT_EQ(session().Text(ByXPath("//p[@id='echo']")), "q=late;p=;r=;");
}

// Leaving the fields turns 1000 into 1,000 and 12 into its full-width form, and Fill must take
// both as typed. The line between the two cases is whether characters were lost.
TEST_F(ChromiumSessionTest, FillAcceptsTextsThePageRewroteButNotTextsItCut) {
  session().Navigate(Url("/fill-rewritten"));
  // The page shows "1,000" and "１２"; the last field's click takes the focus from them.
  session().Fill(
      {TypeEntry(ByName("q"), "1000"), TypeEntry(ByName("p"), "12"), TypeEntry(ByName("r"), "7")});
  session().ClickToNewPage(ByXPath("//button[@id='send']"));
  EXPECT_EQ(session().Text(ByXPath("//p[@id='echo']")), "q=1,000;p=１２;r=7;");
  session().Navigate(Url("/fill-rewritten"));
  // The field takes two characters, so of 100 just 10 remains. Fill has to report this instead of
  // leaving a shortened value in the form.
  EXPECT_EQ(CodeOf([] { session().Fill({TypeEntry(ByName("r"), "100")}); }),
            ErrorCode::ElementNotInteractable);
}

TEST_F(ChromiumSessionTest, FillTypesFieldsUnderABannerWithoutItsClickButRefusesCoveredChoices) {
  struct Row {
    const char* name;
    std::vector<FormEntry> form;
    // Empty when Fill has to succeed; otherwise the code it has to fail with.
    std::optional<ErrorCode> code;
    Locator field;  // with no error: what it holds after
    std::string holds;
  };
  // A field under the banner is not clear to click: Element Send Keys types
  // into it without a click, which the banner would have taken.
  const std::vector<Row> rows = {
      {"field under the banner",
       {TypeEntry(ByName("q"), "def")},
       std::nullopt,
       ByName("q"),
       "abcdef"},
      {"password field under the banner",
       {TypeEntry(ByName("p"), "pw")},
       std::nullopt,
       ByName("p"),
       "pw"},
      {"a missing element",
       {TypeEntry(ByName("nowhere"), "x")},
       ErrorCode::NoSuchElement,
       ByName("q"),
       "abc"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Loads the page anew for each row, since Fill adds to what a field holds and q has to start
    // from abc again.
    session().Navigate(Url("/fill-covered"));
    if (row.code)
      EXPECT_EQ(CodeOf([&] { session().Fill(row.form); }), *row.code);
    else
      session().Fill(row.form);
    // Checked for the failing row too: with the element missing, q still holds abc, so nothing was
    // typed elsewhere.
    EXPECT_EQ(session().ValueNow(row.field), row.holds);
  }
  // The same covered label as in the Choose test, now through Fill, which has to refuse it with
  // the same code.
  session().Navigate(Url("/choice-covered"));
  EXPECT_EQ(CodeOf([] { session().Fill({ChoiceEntry(ByXPath("//span[@id='choice']"))}); }),
            ErrorCode::ElementClickIntercepted);
}

// How an operation on a moving or covered element ended.
struct Outcome {
  // True when the action returned without an Error. The other members keep their defaults then and
  // say nothing.
  bool done = false;
  bool sent = false;  // ClickSentError: the page may have had the click
  // Has a meaning only when done is false.
  ErrorCode code = ErrorCode::UnknownError;
  std::string what;
};

// Unlike CodeOf, it takes success as a valid result and leaves the judgement to the caller. The
// handler for ClickSentError has to come first: behind the one for Error it would never be
// reached, and sent would stay false.
Outcome OutcomeOf(const std::function<void()>& action) {
  Outcome outcome;
  try {
    action();
    outcome.done = true;
  } catch (const ClickSentError& error) {
    outcome.sent = true;
    outcome.code = error.code();
    outcome.what = error.what();
  } catch (const Error& error) {
    outcome.code = error.code();
    outcome.what = error.what();
  }
  return outcome;
}

// Two endings are accepted for each row: the action goes through and the page shows the right
// result, or it is refused at once with nothing clicked. What no row may show is a click on the
// thing lying over the element.
TEST_F(ChromiumSessionTest, AClickNeverGoesToWhatMovedOverOrLiesOverItsElement) {
  struct Row {
    const char* name;
    const char* path;
    std::function<void()> act;
    std::function<void()> whenDone;  // what the page shows when it went through
  };
  // The returned function keeps its own copy of the pointer, because it is called long after
  // echoes has returned.
  const auto echoes = [](const char* text) {
    return [text] { EXPECT_EQ(session().Text(ByXPath("//p[@id='echo']")), text); };
  };
  const auto send = [] { session().ClickToNewPage(ByXPath("//button[@id='send']")); };
  const std::vector<Row> rows = {
      {"a banner the mouse move puts above the button", "/banner-on-move", send, echoes("q=moved")},
      {"a fixed bar over the button", "/under-bar", send, echoes("q=abc")},
      {"a fixed bar over the field", "/under-bar",
       [] { session().Fill({TypeEntry(ByName("q"), "def")}); },
       [] { EXPECT_EQ(session().ValueNow(ByName("q")), "abcdef"); }},
      {"a suggest list that typing opens over the button", "/suggest",
       [&] {
         // Typing opens the list over the send button. A press on the list would rewrite the field
         // to 1001, so an echo of q=10 shows that no suggestion was picked.
         session().Fill({TypeEntry(ByName("q"), "10")});
         send();
       },
       echoes("q=10;p=;r=;")},
      {"a suggest list that typing opens over the next choice", "/suggest",
       [&] {
         // Here the list opens in the middle of one Fill, between the text and the choice, so a
         // look at the page before the first key cannot see it.
         session().Fill(
             {TypeEntry(ByName("q"), "10"), ChoiceEntry(ByXPath("//span[@id='choice']"))});
         send();
       },
       echoes("q=10;p=;r=chosen;")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    session().Navigate(Url(row.path));
    // On these pages /arrived is reached through the covering links alone, so any new request
    // there means that such a link got the click.
    const auto arrivedBefore = pages_->QueriesOf("/arrived").size();
    Outcome outcome;
    const auto took = TimeOf([&] { outcome = OutcomeOf(row.act); });
    EXPECT_EQ(pages_->QueriesOf("/arrived").size(), arrivedBefore)
        << "a link over the element took the click";
    // A refusal has to be certain: a ClickSentError would tell the caller that the page may
    // already have acted.
    EXPECT_FALSE(outcome.sent) << "reported as possibly sent: " << outcome.what;
    // The limit leaves room for the slow answer page when the action goes through, and still
    // catches a refusal that comes after a long wait.
    EXPECT_LT(took, 6s) << "not refused at once";
    if (outcome.done) {
      // The wrong page would make Text throw. Catching it here names the address reached and lets
      // the remaining rows run.
      try {
        row.whenDone();
      } catch (const Error& error) {
        ADD_FAILURE() << "went through to " << session().CurrentUrl() << ": " << error.what();
      }
      continue;
    }
    // Both codes mean that the element could not be clicked where it stood; any other would point
    // to a different failure.
    EXPECT_THAT(outcome.code, testing::AnyOf(ErrorCode::ElementClickIntercepted,
                                             ErrorCode::ElementNotInteractable))
        << outcome.what;
    // After a refusal the page is still the same document, so its "taken" field can be read. The
    // covering elements write their name there on mousedown, even if no click follows.
    EXPECT_EQ(session().ValueNow(ByName("taken")), "") << "another element took the click";
  }
}

// The stricter form of the banner row above: here the click has to go through, and a refusal fails
// the test.
TEST_F(ChromiumSessionTest, AClickTheMovingPageMadeMissIsSentOnceWhereTheElementNowStands) {
  // The first mouse move puts a banner above the button; the guard stops
  // that press, and the click goes again to the button below the banner.
  session().Navigate(Url("/banner-on-move"));
  const auto echoedBefore = pages_->QueriesOf("/echo").size();
  const auto arrivedBefore = pages_->QueriesOf("/arrived").size();
  const Outcome outcome =
      OutcomeOf([] { session().ClickToNewPage(ByXPath("//button[@id='send']")); });
  ASSERT_TRUE(outcome.done) << outcome.what;
  EXPECT_EQ(session().Text(ByXPath("//p[@id='echo']")), "q=moved");
  // One more request and no more, since a click tried again must not submit the form twice.
  EXPECT_EQ(pages_->QueriesOf("/echo").size(), echoedBefore + 1);
  EXPECT_EQ(pages_->QueriesOf("/arrived").size(), arrivedBefore) << "the banner took the click";
}

// The notice covers the bottom quarter of the window and the elements begin 8px above its edge.
// With a height of 24px their middle is about 4px below that edge, so a click aimed at the middle
// without scrolling would hit the notice.
TEST_F(ChromiumSessionTest, ALoneClickScrollsItsElementOutFromUnderANoticeAtTheFoot) {
  struct Row {
    const char* name;
    Locator element;
    std::function<void()> whenDone;
  };
  const std::vector<Row> rows = {
      {"a link", ByXPath("//a[@id='go']"),
       [] { EXPECT_EQ(session().Text(ByXPath("//h1[@id='arrived']")), "arrived from foot"); }},
      {"a button that stays on its page", ByXPath("//button[@id='press']"),
       [] { EXPECT_EQ(session().ValueNow(ByName("taken")), "press "); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    session().Navigate(Url("/under-foot"));
    const auto arrivedBefore = pages_->QueriesOf("/arrived").size();
    const Outcome outcome = OutcomeOf([&] { session().Click(row.element); });
    ASSERT_TRUE(outcome.done) << outcome.what;
    row.whenDone();
    const auto arrived = pages_->QueriesOf("/arrived");
    // Looks at the new requests alone. Their number cannot be compared as in the other tests,
    // because the link's own row rightly adds one, with from=foot.
    for (size_t i = arrivedBefore; i < arrived.size(); ++i)
      EXPECT_EQ(arrived[i].find("notice"), std::string::npos) << "the notice took the click";
  }
}

// None of these targets is an input's enclosing label, so success cannot be read from an input
// around the clicked element in the usual way. The last row has a radio role that never turns to
// checked, which has to count as not picked.
TEST_F(ChromiumSessionTest, AChoiceThatIsNoInputIsJudgedByWhatThePageShowsPicked) {
  struct Row {
    const char* name;
    Locator choice;
    std::optional<std::string> echo;  // none: the page shows it not picked
  };
  // The handlers append to q instead of setting it, so a choice clicked twice would echo as
  // "styledstyled" and fail the row. The first locator points at the bold child, while the role
  // sits on its parent.
  const std::vector<Row> rows = {
      {"a span styled as a radio button", ByXPath("//span[@id='styled']/b"), "q=styled;p=;r=;"},
      {"a label without a control", ByXPath("//label[@id='bare']"), "q=bare;p=;r=;"},
      {"a label that names its input", ByXPath("//label[@id='naming']/span"), "q=;p=;r=named;"},
      {"a radio button role that stays unchecked", ByXPath("//span[@id='refusing']"), std::nullopt},
  };
  // Runs each choice through Fill and through Choose, which have to judge it alike. The page is
  // loaded anew each time, so no choice is left over from the run before.
  for (const Row& row : rows)
    for (const bool fill : {true, false}) {
      SCOPED_TRACE(std::string(row.name) + (fill ? " (Fill)" : " (Choose)"));
      session().Navigate(Url("/choices-styled"));
      const Outcome outcome = OutcomeOf([&] {
        if (fill)
          session().Fill({ChoiceEntry(row.choice)});
        else
          session().Choose(row.choice);
      });
      if (!row.echo) {
        EXPECT_FALSE(outcome.done);
        EXPECT_EQ(outcome.code, ErrorCode::ElementClickIntercepted) << outcome.what;
        continue;
      }
      EXPECT_TRUE(outcome.done) << outcome.what;
      session().ClickToNewPage(ByXPath("//button[@id='send']"));
      EXPECT_EQ(session().Text(ByXPath("//p[@id='echo']")), *row.echo);
    }
}

TEST_F(ChromiumSessionTest, PacedActionsKeepTheirPromiseOnTheSelfCheckPage) {
  // Chromium takes paced actions as it should: the session opened on them,
  // and left its own page for a blank one.
  EXPECT_TRUE(session_->pacesActions());
  session().Navigate(Url("/text"));
  std::vector<std::string> commands;
  session_->client().SetTrace([&](const std::string& line) { commands.push_back(line); });
  session().Navigate(SelfCheckPageUrl());
  session().Fill(SelfCheckEntries());
  session_->client().SetTrace(nullptr);
  // The page's own log of events is read through the raw client and handed to SelfCheckPassed,
  // which judges it.
  const nlohmann::json seen = session_->client().Execute(
      Command::ExecuteScript, {session_->sessionId(), {}}, SelfCheckLogScript(), 10s);
  // Every event in order, each key in the field that had the focus, across
  // a choice that took the focus away in between.
  EXPECT_TRUE(SelfCheckPassed(seen)) << seen.dump();
  // All entries have to travel in a single action sequence. Split into several, the events could
  // still be right but this count would not.
  EXPECT_EQ(std::count_if(commands.begin(), commands.end(),
                          [](const std::string& line) {
                            return line.find("(Perform Actions)") != std::string::npos;
                          }),
            1);
}

TEST_F(ChromiumSessionTest, OnAStillPageAFormCostsOneLookOneActionAndOneReadBack) {
  std::vector<std::string> commands;
  // Loads the page before the trace is set, because the total below counts every command and must
  // not include the navigation.
  session().Navigate(Url("/fill"));
  session_->client().SetTrace([&](const std::string& line) { commands.push_back(line); });
  session().Fill({TypeEntry(ByName("q"), "d"), ChoiceEntry(ByXPath("//span[@id='choice']"))});
  session_->client().SetTrace(nullptr);
  const auto count = [&](const char* command) {
    return std::count_if(commands.begin(), commands.end(), [&](const std::string& line) {
      return line.find(command) != std::string::npos;
    });
  };
  // One script looks at the elements before the action and one reads the fields back after it.
  EXPECT_EQ(count("(Execute Script)"), 2);
  EXPECT_EQ(count("(Perform Actions)"), 1);
  // Two scripts and one action make three, so any extra command, such as a separate look for one
  // element, fails here.
  EXPECT_EQ(commands.size(), 3u) << testing::PrintToString(commands);
}

TEST_F(ChromiumSessionTest, AClickOnAnElementNotShownIsRefusedBeforeAnythingIsSent) {
  session().Navigate(Url("/choices"));
  try {
    session().ClickToNewPage(ByXPath("//button[@id='hidden']"));
    ADD_FAILURE() << "the click went through";
  } catch (const ClickSentError& error) {
    ADD_FAILURE() << "reported as possibly sent: " << error.what();
  } catch (const Error& error) {
    EXPECT_EQ(error.code(), ErrorCode::ElementNotInteractable);
  }
  // The far button is still there, so the form was not submitted and the page is the one the test
  // loaded.
  EXPECT_TRUE(session().IsPresent(ByXPath("//button[@id='far']")));
}

TEST_F(ChromiumSessionTest, TextIsTheVisibleText) {
  session().Navigate(Url("/text"));
  EXPECT_EQ(session().Text(ByXPath("//div[@id='inline']")), "Hello world");
  // Paragraphs are separated by one line break, while the blanks and the break inside the inline
  // block above came out as single blanks.
  EXPECT_EQ(session().Text(ByXPath("//div[@id='blocks']")), "line one\nline two");
}

TEST_F(ChromiumSessionTest, FindWaitsForAnElementThatAppearsLater) {
  // The paragraph comes about 400 ms after the script runs, so Text has to go on looking until it
  // is there.
  session().Navigate(Url("/late"));
  EXPECT_EQ(session().Text(ByName("late")), "arrived late");
}

TEST_F(ChromiumSessionTest, MissingElementFailsAfterTheImplicitWait) {
  session().Navigate(Url("/locators"));
  // Taken from the same settings the shared session was opened with, so the limits follow when
  // that value changes.
  const auto wait = test::ChromiumSettings().implicitWait;
  for (const auto& action : std::vector<std::function<void()>>{
           [] { session().Text(ByName("absent")); },
           [] { session().Click(ByLinkText("Nowhere")); },
       }) {
    ErrorCode code = ErrorCode::UnknownError;
    const auto took = TimeOf([&] { code = CodeOf(action); });
    EXPECT_EQ(code, ErrorCode::NoSuchElement);
    // The 100 ms below the wait allow for small differences between the two clocks. The 1500 ms
    // above it cover the commands themselves on a slow machine.
    EXPECT_GE(took, wait - 100ms);
    EXPECT_LT(took, wait + 1500ms);
  }
}

TEST_F(ChromiumSessionTest, IsPresentLooksWithoutWaitingAndLeavesTheWaitAsItWas) {
  session().Navigate(Url("/locators"));
  // Starts as true, so the check below holds only if the call really set it to false.
  bool present = true;
  EXPECT_LT(TimeOf([&] { present = session().IsPresent(ByName("absent")); }), 700ms);
  EXPECT_FALSE(present);
  EXPECT_TRUE(session().IsPresent(ByName("target")));
  EXPECT_TRUE(session().IsPresent(ByLinkText("Next")));
  // CodeOf swallows the expected error so that TimeOf can return the time, and it records a
  // failure if the element is found after all.
  const auto took = TimeOf([] { CodeOf([] { session().Text(ByName("absent")); }); });
  EXPECT_GE(took, test::ChromiumSettings().implicitWait - 100ms)
      << "the implicit wait was not restored";
}

TEST_F(ChromiumSessionTest, ArePresentAnswersForEachLocatorAsIsPresentWould) {
  session().Navigate(Url("/locators"));
  // Present and absent locators alternate up to the last two. Among them are a class that is part
  // of a longer word, a link text cut short and a name holding a quote and a bracket. In the last
  // XPath, position 0 matches no attribute, so the union yields elements alone and is accepted.
  const std::vector<Locator> locators = {ByName("target"),      ByName("absent"),
                                         ByClassName("item"),   ByClassName("item-y"),
                                         ByXPath("//ul/li/em"), ByXPath("//ol"),
                                         ByLinkText("Next"),    ByLinkText("Nex"),
                                         ByName("target\"]"),   ByXPath("//em | //a/@href[0]")};
  std::vector<bool> each;
  for (const Locator& locator : locators) each.push_back(session().IsPresent(locator));
  std::vector<bool> together;
  // Ten locators share the limit that a single IsPresent has above, so absent ones must not each
  // cost a wait.
  EXPECT_LT(TimeOf([&] { together = session().ArePresent(locators); }), 700ms);
  EXPECT_EQ(together, each);
  // The fixed list is needed besides the comparison: two calls that were wrong in the same way
  // would still agree with each other.
  EXPECT_EQ(together,
            (std::vector<bool>{true, false, true, false, true, false, true, false, false, true}));
  // What Find Elements refuses, ArePresent refuses as well.
  for (const Locator& refused : {ByXPath("//a/@href"), ByXPath("//*[@id=')")}) {
    EXPECT_EQ(CodeOf([&] { session().IsPresent(refused); }), ErrorCode::InvalidSelector);
    EXPECT_EQ(CodeOf([&] {
                session().ArePresent({ByName("target"), refused});
              }),
              ErrorCode::InvalidSelector);
  }
}

TEST_F(ChromiumSessionTest, LocatorValuesMatchLiterally) {
  struct Row {
    Locator locator;
    std::string decoyHtml;  // what a value read as selector syntax would find first
    std::string html;
  };
  // Each value holds something with a meaning in a selector: quotes, brackets, a backslash, a dot,
  // a colon, a leading digit. Read as syntax, a.b would ask for two classes and find the decoy
  // with class "a b".
  const std::vector<Row> rows = {
      {ByName("a\"b"), "", R"(<p name="a&quot;b">)"},
      {ByName("x\"]"), "", R"(<p name="x&quot;]">)"},
      {ByName("a'b"), "", R"(<p name="a'b">)"},
      {ByName("[x]"), "", R"(<p name="[x]">)"},
      {ByName("a\\b"), R"(<p name="ab">)", R"(<p name="a\b">)"},
      {ByName("a\\\"]"), "", R"(<p name="a\&quot;]">)"},
      {ByName("line\nbreak"), "", "<p name=\"" + HtmlAttribute("line\nbreak") + "\">"},
      {ByName("口座 番号"), "", R"(<p name="口座 番号">)"},
      {ByClassName("a.b"), R"(<p class="a b">)", R"(<p class="a.b">)"},
      {ByClassName("1st"), "", R"(<p class="1st">)"},
      {ByClassName("x:y"), R"(<p class="x">)", R"(<p class="x:y">)"},
  };
  std::string html = "<!doctype html><body>";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // The decoy goes in front of the literal element, so a lookup that accepts both returns the
    // text "decoy" and fails the row.
    if (!rows[i].decoyHtml.empty()) html += rows[i].decoyHtml + "decoy</p>";
    // The row's markup opens a paragraph without closing it; the text and the end tag are added
    // here. The number in the text ties each element to its own row.
    html += rows[i].html + "literal " + std::to_string(i) + "</p>";
  }
  // This page is built from the rows, so it is added to the shared server during the test instead
  // of in AddPages.
  pages_->Page("/names", html + "</body>");
  session().Navigate(Url("/names"));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // A value that makes the lookup throw is reported with its text, and the remaining rows are
    // still tried.
    try {
      EXPECT_EQ(session().Text(rows[i].locator), "literal " + std::to_string(i))
          << rows[i].locator.value;
    } catch (const Error& error) {
      ADD_FAILURE() << rows[i].locator.value << ": " << error.what();
    }
  }
}

}  // namespace
}  // namespace browser

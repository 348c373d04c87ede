#include "practice/PageBehaviour.h"

#include <chrono>

#include "practice/LateFont.h"
#include "site/PageModel.h"

namespace practice {

namespace {

namespace loc = tavelune::locators;

std::string Quoted(const char* text) { return std::string("'") + text + "'"; }

// The late font on the whole body, shown in the fallback until it arrives
// (font-display: swap), so that the text is laid out twice.
std::string HeadAdditions() {
  return std::string("<style>@font-face{font-family:'PracticeLate';src:url('") + kLateFontPath +
         "') format('truetype');font-display:swap}"
         // Room below the content, as sites with a fixed footer leave, so that
         // everything can be scrolled out from under the notice.
         "body{font-family:'PracticeLate',sans-serif;padding-bottom:25vh}"
         "#" +
         kRoughBannerId + "{display:block;overflow:hidden;margin:0;padding:0 8px;height:" +
         std::to_string(kBannerTallPx) +
         "px;line-height:60px;background:#fff3c4;color:#5a4500}"
         "#" +
         kRoughNoticeId +
         "{position:fixed;left:0;right:0;bottom:0;height:25vh;box-sizing:border-box;"
         "padding:8px;background:rgba(30,40,70,0.82);color:#fff;z-index:900}"
         "#" +
         kRoughSuggestId +
         "{position:absolute;display:none;z-index:1000;width:260px;margin:0;padding:0;"
         "list-style:none;background:#fff;border:1px solid #889;"
         "box-shadow:0 2px 6px rgba(0,0,0,0.3)}"
         "#" +
         kRoughSuggestId + " li{padding:4px 6px;border-bottom:1px solid #dde}</style>";
}

// First in the body, before the page's header. Not a div: absolute XPaths
// count the body's divs.
std::string BannerElement() {
  return std::string("<header id=\"") + kRoughBannerId +
         "\">キャンペーン実施中: 信用取引の手数料が今月はお得です</header>";
}

// The banner's beat; the suggest list, which drops from a third of the way
// down the search field so that it lies over the search button beside it
// and everything under the two, as a careless site's does; rollover
// images on every image link and on the search button; the share count
// rewritten with separators when it loses the focus.
std::string Script() {
  const std::string banner = Quoted(kRoughBannerId);
  const std::string suggest = Quoted(kRoughSuggestId);
  const std::string search_field = Quoted(loc::kSearchInput.key);
  const std::string search_button = Quoted(loc::kSearchButton.key);
  const std::string count_field = Quoted(loc::kQuantityField.value);
  return "<script>(function(){"
         "var banner=document.getElementById(" +
         banner +
         "),tall=true;"
         "setInterval(function(){tall=!tall;banner.style.height=(tall?" +
         std::to_string(kBannerTallPx) + ":0)+'px';}," + std::to_string(kBannerPeriodMs) +
         ");"
         "var list=document.getElementById(" +
         suggest + "),word=document.querySelector('input[name='+" + search_field +
         "+']'),timer=0;"
         "function closeList(){clearTimeout(timer);list.style.display='none';}"
         "if(word){word.addEventListener('input',function(){"
         "var at=word.getBoundingClientRect();"
         "list.style.left=(at.left+window.scrollX)+'px';"
         "list.style.top=(at.top+at.height/3+window.scrollY)+'px';"
         "list.textContent='';"
         "for(var i=1;i<=5;i++){var item=document.createElement('li');"
         "item.textContent='「'+word.value+'」を含む銘柄 候補'+i;list.appendChild(item);}"
         "list.style.display='block';clearTimeout(timer);"
         "timer=setTimeout(closeList," +
         std::to_string(kSuggestOpenMs) +
         ");});"
         "word.addEventListener('blur',closeList);}"
         "function lit(width,height,label){"
         "label=String(label||'').replace(/&/g,'&amp;').replace(/</g,'&lt;');"
         "return 'data:image/svg+xml,'+encodeURIComponent(\"<svg "
         "xmlns='http://www.w3.org/2000/svg' width='\"+width+\"' height='\"+height+\"'>"
         "<rect width='100%' height='100%' rx='4' fill='#e07b00'/><text x='50%' y='50%' "
         "dominant-baseline='middle' text-anchor='middle' font-size='12' fill='#ffffff' "
         "font-family='sans-serif'>\"+label+\"</text></svg>\");}"
         "function imageLink(t){return t.tagName==='IMG'&&t.parentNode&&"
         "t.parentNode.tagName==='A';}"
         "document.addEventListener('mouseover',function(e){var t=e.target;"
         "if(imageLink(t)){if(!t.dataset.roughOut)t.dataset.roughOut=t.src;"
         "t.src=lit(t.width,t.height,t.alt);}"
         "else if(t.id===" +
         search_button +
         "){t.style.backgroundImage='url(\"'+lit(t.offsetWidth,t.offsetHeight,t.value)+'\")';}"
         "});"
         "document.addEventListener('mouseout',function(e){var t=e.target;"
         "if(imageLink(t)&&t.dataset.roughOut){t.src=t.dataset.roughOut;"
         "delete t.dataset.roughOut;}"
         "else if(t.id===" +
         search_button +
         "){t.style.backgroundImage='';}});"
         "document.addEventListener('blur',function(e){var t=e.target;"
         "if(t&&t.name===" +
         count_field +
         "&&/^[1-9][0-9]*$/.test(t.value))"
         "t.value=t.value.replace(/\\B(?=([0-9]{3})+$)/g,',');},true);"
         "})();</script>";
}

// At the end of the body, after every element of the page: the notice over
// the bottom quarter of the window and the (closed) suggest list.
std::string BodyEndAdditions() {
  return std::string("<section id=\"") + kRoughNoticeId +
         "\">お知らせ: 本日 17:00 からシステムメンテナンスを予定しています。"
         "詳しくはお知らせ一覧をご覧ください。</section><ul id=\"" +
         kRoughSuggestId + "\"></ul>" + Script();
}

void InsertBefore(std::string& html, std::string_view tag, const std::string& addition) {
  const auto at = html.rfind(tag);
  html.insert(at == std::string::npos ? html.size() : at, addition);
}

void InsertAfterBodyTag(std::string& html, const std::string& addition) {
  const auto body = html.find("<body");
  const auto end = body == std::string::npos ? body : html.find('>', body);
  html.insert(end == std::string::npos ? 0 : end + 1, addition);
}

}  // namespace

std::optional<PageBehaviour> PageBehaviourFromName(std::string_view name) {
  if (name == "calm") return PageBehaviour::Calm;
  if (name == "rough") return PageBehaviour::Rough;
  return {};
}

const char* PageBehaviourName(PageBehaviour behaviour) {
  return behaviour == PageBehaviour::Rough ? "rough" : "calm";
}

std::string WithRoughness(std::string_view page) {
  std::string html(page);
  InsertBefore(html, "</head>", HeadAdditions());
  InsertAfterBodyTag(html, BannerElement());
  InsertBefore(html, "</body>", BodyEndAdditions());
  return html;
}

std::optional<Asset> FindRoughAsset(std::string_view path) {
  if (path != kLateFontPath) return {};
  return Asset{"font/ttf", LateFont(), std::chrono::milliseconds(kLateFontDelayMs)};
}

}  // namespace practice

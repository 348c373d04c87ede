// A password typed into a page appears in no output: not on our standard
// output or error, not in an error text, a request trace, ChromeDriver's
// output, or any file left in the temporary folder.
#ifdef __linux__
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "browser/ChromeSession.h"
#include "test_support.h"

namespace browser {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

constexpr const char* kPassword = "Tv9-secret-PassWard-417";

// Sends this process's standard output and error to a file for the scope.
class CapturedOutput {
 public:
  explicit CapturedOutput(const fs::path& file) : file_(file) {
    std::fflush(nullptr);
    savedOut_ = dup(STDOUT_FILENO);
    savedErr_ = dup(STDERR_FILENO);
    std::FILE* sink = std::fopen(file.c_str(), "w");
    dup2(fileno(sink), STDOUT_FILENO);
    dup2(fileno(sink), STDERR_FILENO);
    std::fclose(sink);
  }
  ~CapturedOutput() { Restore(); }
  std::string Restore() {
    if (savedOut_ >= 0) {
      std::fflush(nullptr);
      dup2(savedOut_, STDOUT_FILENO);
      dup2(savedErr_, STDERR_FILENO);
      close(savedOut_);
      close(savedErr_);
      savedOut_ = savedErr_ = -1;
    }
    std::ifstream in(file_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  fs::path file_;
  int savedOut_ = -1;
  int savedErr_ = -1;
};

std::vector<fs::path> FilesHolding(const fs::path& folder, const std::string& text) {
  std::vector<fs::path> found;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(
           folder, fs::directory_options::skip_permission_denied, error);
       it != fs::recursive_directory_iterator(); it.increment(error)) {
    if (error || !it->is_regular_file(error)) continue;
    std::ifstream in(it->path(), std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(in)), {});
    if (content.find(text) != std::string::npos) found.push_back(it->path());
  }
  return found;
}

// Typed field by field with Element Send Keys, or as a form of key actions.
class SecretsTest : public testing::TestWithParam<bool> {};

TEST_P(SecretsTest, TypedPasswordAppearsInNoOutput) {
  const bool asForm = GetParam();
  test::PageServer pages;
  pages.Page("/login", R"(<!doctype html><form action="/done">
    <input name="branch"><input name="secret" type="password">
    <button type="submit"><span class="submit-label">Login</span></button></form>)");
  pages.Page("/done", "<!doctype html><p>done</p>");

  const fs::path captureFile = fs::temp_directory_path() / "captured-output.txt";
  CapturedOutput capture(captureFile);
  std::vector<std::string> trace;
  std::vector<std::string> errorTexts;
  std::string driverOutput;
  {
    auto session = ChromeSession::Open(test::ChromiumSettings());
    session->client().SetTrace([&](const std::string& line) { trace.push_back(line); });
    session->Navigate(pages.Url("/login"));
    if (asForm) {
      session->Fill({TypeEntry(ByName("branch"), "123"), TypeEntry(ByName("secret"), kPassword)});
    } else {
      session->Type(ByName("branch"), "123");
      session->Type(ByName("secret"), kPassword);
    }
    for (const Locator& nowhere : {ByName("missing"), ByXPath("//p[")}) {
      try {
        if (asForm)
          session->Fill({TypeEntry(ByName("branch"), "4"), TypeEntry(nowhere, kPassword)});
        else
          session->Type(nowhere, kPassword);
      } catch (const Error& error) {
        errorTexts.push_back(error.what());
      }
    }
    // Waits for the page the submit leads to: closing right after a plain
    // click could end the session before the form reached the server.
    session->ClickToNewPage(ByClassName("submit-label"));
    driverOutput = session->driverOutput();
    session->Close();
  }
  const std::string output = capture.Restore();

  ASSERT_EQ(pages.QueriesOf("/done").size(), 1u);
  EXPECT_THAT(pages.QueriesOf("/done")[0], HasSubstr(kPassword)) << "the password was not typed";
  EXPECT_THAT(output, Not(HasSubstr(kPassword)));
  ASSERT_EQ(errorTexts.size(), 2u);
  for (const auto& text : errorTexts) EXPECT_THAT(text, Not(HasSubstr(kPassword)));
  EXPECT_THAT(driverOutput, HasSubstr("ChromeDriver"));
  EXPECT_THAT(driverOutput, Not(HasSubstr(kPassword)));
  EXPECT_THAT(trace, testing::Contains(HasSubstr(asForm ? "/actions (Perform Actions)"
                                                        : "/value (Element Send Keys)")));
  for (const auto& line : trace) EXPECT_THAT(line, Not(HasSubstr(kPassword)));
  EXPECT_THAT(FilesHolding(fs::temp_directory_path(), kPassword), testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Typing, SecretsTest, testing::Bool(),
                         [](const auto& row) { return row.param ? "AsAForm" : "FieldByField"; });

}  // namespace
}  // namespace browser
#endif  // __linux__

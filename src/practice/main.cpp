// tavelune-practice-site [--port N] [--state FILE] [--heavy-pages]
//                        [--print-account-file]
// Serves the practice site until SIGINT or SIGTERM. Prints one line when ready
// and nothing else on stdout; never a value of the state. With
// --print-account-file it serves nothing and prints the smbc_info.json that
// logs in to the state's first account, for rehearsals.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

#include "BuildConfig.h"
#include "practice/PracticeSite.h"
#include "site/AccountKeys.h"

namespace {

volatile std::sig_atomic_t gStopRequested = 0;

extern "C" void RequestStop(int) { gStopRequested = 1; }

struct Options {
  int port = TAVELUNE_PRACTICE_PORT;
  std::optional<std::string> state_file;
  bool heavy_pages = false;
  bool print_account_file = false;
};

int Usage() {
  std::cerr << "usage: tavelune-practice-site [--port N] [--state FILE] [--heavy-pages] "
               "[--print-account-file]\n";
  return 2;
}

std::optional<Options> ReadOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--heavy-pages") {
      options.heavy_pages = true;
      continue;
    }
    if (arg == "--print-account-file") {
      options.print_account_file = true;
      continue;
    }
    if (i + 1 >= argc) return std::nullopt;
    if (arg == "--port") {
      char* end = nullptr;
      const long port = std::strtol(argv[++i], &end, 10);
      if (*end != '\0' || port < 0 || port > 65535) return std::nullopt;
      options.port = static_cast<int>(port);
    } else if (arg == "--state") {
      options.state_file = argv[++i];
    } else {
      return std::nullopt;
    }
  }
  return options;
}

// The reasons given never quote the file: it holds passwords.
std::optional<nlohmann::json> ReadStateFile(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::cerr << "tavelune-practice-site: cannot read the state file\n";
    return std::nullopt;
  }
  try {
    return nlohmann::json::parse(in);
  } catch (const nlohmann::json::parse_error& error) {
    std::cerr << "tavelune-practice-site: the state file is not valid JSON (byte " << error.byte
              << ")\n";
    return std::nullopt;
  }
}

int PrintAccountFile(const nlohmann::json& state) {
  try {
    const practice::PracticeAccount login = practice::FirstAccount(state);
    const nlohmann::json file{{tavelune::kBranchKey, login.branch},
                              {tavelune::kAccountNumberKey, login.account},
                              {tavelune::kLoginPasswordKey, login.login_password},
                              {tavelune::kTradingPasswordKey, login.trading_password}};
    std::cout << file.dump() << std::endl;
    return 0;
  } catch (const nlohmann::json::exception&) {
    std::cerr << "tavelune-practice-site: the state has no complete first account\n";
    return 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const auto options = ReadOptions(argc, argv);
  if (!options) return Usage();

  nlohmann::json state = practice::DefaultState();
  if (options->state_file) {
    auto loaded = ReadStateFile(*options->state_file);
    if (!loaded) return 1;
    state = std::move(*loaded);
  }
  if (options->heavy_pages && state.is_object()) state["page_weight"] = "heavy";
  if (options->print_account_file) return PrintAccountFile(state);

  try {
    practice::Site site(std::move(state));
    site.Start(options->port);
    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);
    std::cout << "listening on " << site.BaseUrl() << std::endl;
    while (!gStopRequested) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    site.Stop();
  } catch (const std::exception& error) {
    // Messages of the site name members and ports, never state values.
    std::cerr << "tavelune-practice-site: " << error.what() << "\n";
    return 1;
  }
  return 0;
}

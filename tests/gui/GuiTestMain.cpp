#include <map>
#include <string>

#include <QApplication>
#include <QTest>

#include "GuiTestSupport.h"
#include "engine/SmbcApi.h"

namespace guitest {
namespace {

std::map<std::string, TestFactory>& Registry() {
  static std::map<std::string, TestFactory> registry;
  return registry;
}

}  // namespace

bool RegisterTest(const char* name, TestFactory factory) {
  Registry()[name] = std::move(factory);
  return true;
}

}  // namespace guitest

// Runs the test class named by the first argument, or every class.
int main(int argc, char** argv) {
  // The test's own screen set-up (an offscreen layout, a virtual X server) when it has one.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  int status = 0;
  auto& registry = guitest::Registry();
  if (argc > 1 && registry.count(argv[1])) {
    auto test = registry[argv[1]]();
    argv[1] = argv[0];
    status = QTest::qExec(test.get(), argc - 1, argv + 1);
  } else {
    for (auto& [name, factory] : registry) status |= QTest::qExec(factory().get(), argc, argv);
  }
  Smbc_Shutdown();
  return status;
}

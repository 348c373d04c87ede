// The platform test program; started with --child it plays a child program.
#include <gtest/gtest.h>

#include "ChildModes.h"

int main(int argc, char** argv) {
  const auto arguments = platform_test::Utf8Arguments(argc, argv);
  if (arguments.size() > 1 && arguments[1] == platform_test::kChildFlag)
    return platform_test::RunChild(arguments);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

# cmake -DSOURCE_DIR=... -DWORK_DIR=... -DGENERATOR=... -P RealBuildReceipts.cmake
# The real build (a brokerage host set) reads receipts by the same rule as
# the rehearsal: its own engine tests of the rule pass, built in that build.
file(REMOVE_RECURSE "${WORK_DIR}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${WORK_DIR}" -G "${GENERATOR}"
          -DCMAKE_BUILD_TYPE=Release -DTAVELUNE_SITE_HOST=broker.example.jp
          -DTAVELUNE_BUILD_TESTS=ON -DTAVELUNE_BUILD_GUI=OFF -DTAVELUNE_BUILD_PRACTICE=OFF
  RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the real build did not configure:\n${errors}")
endif()
file(READ "${WORK_DIR}/generated/BuildConfig.h" header)
string(FIND "${header}" "#define TAVELUNE_PRACTICE 0" at)
if(at EQUAL -1)
  message(FATAL_ERROR "not the real build:\n${header}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${WORK_DIR}" --target engine_tests
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the real build's engine tests did not build:\n${output}\n${errors}")
endif()
execute_process(
  COMMAND "${WORK_DIR}/tests/engine/engine_tests"
          "--gtest_filter=Receipts/*:Refusals/*:LookAlikes/*:ReceiptReadingOfALaterLeg.*:PageModelOrigin.*"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
# A filter that matched nothing passes too: at least one test must have run.
string(REGEX MATCH "\\[  PASSED  \\] [1-9][0-9]* test" passed "${output}")
if(NOT result EQUAL 0 OR NOT passed)
  message(FATAL_ERROR "the real build reads receipts otherwise:\n${output}\n${errors}")
endif()

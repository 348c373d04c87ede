# Third-party libraries, found the way each platform provides them:
# a CMake package first (vcpkg, most distributions), pkg-config next (Debian's
# cpp-httplib), and, for the header-only libraries in a cross build that has no
# packages for its target, the build machine's headers or our own copy.
#
# Defines:
#   tavelune_httplib   cpp-httplib, with TLS exactly when TAVELUNE_WITH_TLS
#   nlohmann_json::nlohmann_json
#   Qt6::Core/Gui/Widgets when TAVELUNE_BUILD_GUI

find_package(Threads REQUIRED)

# A folder holding only the named header tree of the build machine, so a
# cross build can use a header-only library without the machine's other headers.
function(tavelune_host_header_folder out relative_path)
  find_path(_host_include "${relative_path}" PATHS /usr/include /usr/local/include
            NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(NOT _host_include)
    message(FATAL_ERROR "No ${relative_path} on the build machine for the cross build")
  endif()
  string(REGEX REPLACE "/.*" "" top "${relative_path}")
  set(folder "${CMAKE_BINARY_DIR}/host-headers")
  file(MAKE_DIRECTORY "${folder}")
  file(CREATE_LINK "${_host_include}/${top}" "${folder}/${top}" SYMBOLIC)
  set(${out} "${folder}" PARENT_SCOPE)
  unset(_host_include CACHE)
endfunction()

# --- nlohmann-json ----------------------------------------------------------
find_package(nlohmann_json 3.10 QUIET)
if(NOT nlohmann_json_FOUND)
  if(NOT CMAKE_CROSSCOMPILING)
    message(FATAL_ERROR "nlohmann-json 3.10 or later is needed (vcpkg: nlohmann-json; Debian: nlohmann-json3-dev)")
  endif()
  tavelune_host_header_folder(_json_headers nlohmann/json.hpp)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${_json_headers}")
endif()

# --- cpp-httplib --------------------------------------------------------------
# Our own WebDriver client talks plain HTTP to ChromeDriver on the loopback; TLS
# is needed only by the practice site and the tests that talk to it. Every
# translation unit of one build must see cpp-httplib with the same options, so
# TLS is a setting of the whole build.
add_library(tavelune_httplib INTERFACE)
find_package(httplib CONFIG QUIET)
if(httplib_FOUND)
  get_target_property(_httplib_type httplib::httplib TYPE)
  if(_httplib_type STREQUAL "INTERFACE_LIBRARY")
    # Header-only: take the header and decide on TLS ourselves.
    get_target_property(_httplib_include httplib::httplib INTERFACE_INCLUDE_DIRECTORIES)
    target_include_directories(tavelune_httplib INTERFACE ${_httplib_include})
    set(_httplib_header_only ON)
  else()
    target_link_libraries(tavelune_httplib INTERFACE httplib::httplib)
    set(_httplib_header_only OFF)
  endif()
  set(_httplib_from "CMake package ${httplib_DIR}")
elseif(NOT CMAKE_CROSSCOMPILING)
  find_package(PkgConfig)
  if(PkgConfig_FOUND)
    pkg_check_modules(HTTPLIB IMPORTED_TARGET cpp-httplib)
  endif()
  if(NOT HTTPLIB_FOUND)
    message(FATAL_ERROR "cpp-httplib is needed: a CMake package (vcpkg: cpp-httplib) or pkg-config's cpp-httplib (Debian: libcpp-httplib-dev)")
  endif()
  # Debian builds the library with TLS; its header must be used with the
  # same definitions.
  target_link_libraries(tavelune_httplib INTERFACE PkgConfig::HTTPLIB)
  set(_httplib_header_only OFF)
  set(_httplib_from "pkg-config cpp-httplib ${HTTPLIB_VERSION}")
else()
  target_include_directories(tavelune_httplib INTERFACE "${PROJECT_SOURCE_DIR}/third_party/cpp-httplib")
  set(_httplib_header_only ON)
  set(_httplib_from "third_party/cpp-httplib")
endif()
if(WIN32)
  target_link_libraries(tavelune_httplib INTERFACE ws2_32)
endif()

if(TAVELUNE_WITH_TLS)
  find_package(OpenSSL 1.1.1 REQUIRED)
  target_link_libraries(tavelune_httplib INTERFACE OpenSSL::SSL OpenSSL::Crypto)
  if(_httplib_header_only)
    target_compile_definitions(tavelune_httplib INTERFACE CPPHTTPLIB_OPENSSL_SUPPORT)
  endif()
  if(WIN32)
    target_link_libraries(tavelune_httplib INTERFACE crypt32 cryptui)
  endif()
endif()
message(STATUS "Tavelune: cpp-httplib from ${_httplib_from}; TLS ${TAVELUNE_WITH_TLS}")

# --- GoogleTest ---------------------------------------------------------------
# A cross build has no GoogleTest for its target: build it from the build
# machine's sources (Debian: googletest in /usr/src/googletest).
if(TAVELUNE_BUILD_TESTS AND CMAKE_CROSSCOMPILING)
  set(TAVELUNE_GTEST_SOURCE_DIR "/usr/src/googletest" CACHE PATH "GoogleTest sources for a cross build")
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory("${TAVELUNE_GTEST_SOURCE_DIR}" "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL SYSTEM)
endif()

# --- Qt -----------------------------------------------------------------------
if(TAVELUNE_BUILD_GUI)
  find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets)
endif()

# Installing the program with what it needs to run, and the package:
#   Windows: Tavelune-<version>-win64.zip, tavelune.exe with Qt's DLLs and
#            plugins beside it (Qt's own deploy script, windeployqt)
#   Linux:   Tavelune-<version>-linux-<arch>.tar.gz, bin/tavelune with Qt's
#            libraries in lib/ and its plugins in plugins/
# Both hold the licences of what they ship and 「はじめにお読みください」.
include(GNUInstallDirs)

if(WIN32)
  # One folder, as a Windows user unpacks it: the program at its top.
  set(_bin_dir ".")
  set(_lib_dir ".")
  set(_doc_dir ".")
else()
  set(_bin_dir "${CMAKE_INSTALL_BINDIR}")
  set(_lib_dir "lib")
  set(_doc_dir ".")
endif()

install(TARGETS tavelune RUNTIME DESTINATION "${_bin_dir}")
# The rehearsal build brings its practice site along.
if(TAVELUNE_PRACTICE AND TARGET tavelune-practice-site)
  install(TARGETS tavelune-practice-site RUNTIME DESTINATION "${_bin_dir}")
endif()
if(MSVC)
  # The Visual C++ runtime, which a fresh Windows may lack.
  set(CMAKE_INSTALL_SYSTEM_RUNTIME_DESTINATION "${_bin_dir}")
  include(InstallRequiredSystemLibraries)
endif()
install(FILES "${PROJECT_SOURCE_DIR}/packaging/はじめにお読みください.txt" DESTINATION "${_doc_dir}")

# --- Qt's libraries and plugins ----------------------------------------------------
if(WIN32)
  qt_generate_deploy_app_script(TARGET tavelune OUTPUT_SCRIPT _qt_deploy_script
                                NO_UNSUPPORTED_PLATFORM_ERROR)
  set(QT_DEPLOY_BIN_DIR "${_bin_dir}")
  install(CODE "set(QT_DEPLOY_BIN_DIR \"${_bin_dir}\")\nset(QT_DEPLOY_LIB_DIR \"${_lib_dir}\")\nset(QT_DEPLOY_PLUGINS_DIR \"plugins\")")
  install(SCRIPT "${_qt_deploy_script}")
else()
  # Qt 6.4's deploy script does nothing on Linux (it deploys for Windows and
  # macOS only), so the Qt libraries the program and its plugins load are
  # gathered here. The system's own libraries (libc, libstdc++, X11...) stay
  # the system's.
  get_target_property(_qt_core_location Qt6::Core LOCATION)
  get_filename_component(_qt_lib_dir "${_qt_core_location}" DIRECTORY)
  set(_qt_plugin_dir "${_qt_lib_dir}/qt6/plugins")
  if(NOT EXISTS "${_qt_plugin_dir}")
    get_filename_component(_qt_plugin_dir "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS}" ABSOLUTE)
  endif()
  set(_plugin_groups platforms platforminputcontexts xcbglintegrations imageformats)
  foreach(group IN LISTS _plugin_groups)
    if(EXISTS "${_qt_plugin_dir}/${group}")
      install(DIRECTORY "${_qt_plugin_dir}/${group}" DESTINATION plugins
              FILES_MATCHING PATTERN "*.so")
    endif()
  endforeach()
  # The libraries are looked for beside the program first, for the program
  # and for every plugin it loads (RPATH, which plugins inherit; RUNPATH they
  # would not).
  set_target_properties(tavelune PROPERTIES INSTALL_RPATH "$ORIGIN/../${_lib_dir}")
  target_link_options(tavelune PRIVATE "LINKER:--disable-new-dtags")
  install(FILES "${PROJECT_SOURCE_DIR}/packaging/qt.conf" DESTINATION "${_bin_dir}")
  install(CODE "
    set(_prefix \"\${CMAKE_INSTALL_PREFIX}\")
    if(DEFINED ENV{DESTDIR})
      set(_prefix \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
    endif()
    file(GLOB_RECURSE _plugins \"\${_prefix}/plugins/*.so\")
    file(GET_RUNTIME_DEPENDENCIES
      EXECUTABLES \"\${_prefix}/${_bin_dir}/tavelune\"
      MODULES \${_plugins}
      RESOLVED_DEPENDENCIES_VAR _resolved
      UNRESOLVED_DEPENDENCIES_VAR _unresolved
      DIRECTORIES \"${_qt_lib_dir}\"
      PRE_INCLUDE_REGEXES \"^libQt6\"
      PRE_EXCLUDE_REGEXES \".*\"
      POST_INCLUDE_REGEXES \"/libQt6[^/]*$\"
      POST_EXCLUDE_REGEXES \".*\")
    foreach(_library IN LISTS _resolved)
      file(INSTALL \"\${_library}\" DESTINATION \"\${_prefix}/${_lib_dir}\" FOLLOW_SYMLINK_CHAIN)
    endforeach()
  ")
endif()

# --- Licences of what the package ships -----------------------------------------------
# Where each platform keeps them: vcpkg's share/<port>/copyright, Debian's
# /usr/share/doc/<package>/copyright.
function(tavelune_install_licence name)
  set(candidates ${ARGN})
  foreach(candidate IN LISTS candidates)
    if(EXISTS "${candidate}")
      install(FILES "${candidate}" DESTINATION "${_doc_dir}/licenses" RENAME "${name}.txt")
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "No licence text of ${name} for the package (looked at ${candidates})")
endfunction()
set(_vcpkg_share "${VCPKG_INSTALLED_DIR}/${VCPKG_TARGET_TRIPLET}/share")
tavelune_install_licence(Qt "${_vcpkg_share}/qtbase/copyright" /usr/share/doc/libqt6core6/copyright)
tavelune_install_licence(nlohmann-json "${_vcpkg_share}/nlohmann-json/copyright"
                         /usr/share/doc/nlohmann-json3-dev/copyright)
tavelune_install_licence(cpp-httplib "${_vcpkg_share}/cpp-httplib/copyright"
                         /usr/share/doc/libcpp-httplib-dev/copyright
                         "${PROJECT_SOURCE_DIR}/third_party/cpp-httplib/LICENSE")
if(TAVELUNE_WITH_TLS)
  tavelune_install_licence(OpenSSL "${_vcpkg_share}/openssl/copyright" /usr/share/doc/libssl3/copyright)
endif()

# --- The package ---------------------------------------------------------------------
set(CPACK_PACKAGE_NAME "Tavelune")
set(CPACK_PACKAGE_VENDOR "Tavelune")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Cross orders on SMBC日興証券's web-trading site")
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME "Tavelune-${PROJECT_VERSION}-win64")
else()
  set(CPACK_GENERATOR TGZ)
  string(TOLOWER "${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}" _system)
  set(CPACK_PACKAGE_FILE_NAME "Tavelune-${PROJECT_VERSION}-${_system}")
endif()
# The archive's top folder is the package's name, so that unpacking it makes
# one folder.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)

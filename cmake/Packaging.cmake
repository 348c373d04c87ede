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
if(WIN32 AND MINGW AND CMAKE_CROSSCOMPILING)
  # The MinGW cross build (scripts/package-windows) against the Qt that
  # scripts/qt-mingw builds: Qt's deploy script needs windeployqt, which a
  # Linux Qt does not have. What goes beside the program is what its imports
  # name, followed through every DLL: Qt's DLLs and the MinGW runtime
  # (libstdc++-6, libgcc_s_seh-1, libwinpthread-1), the platform plugin and
  # the style plugin Qt loads as the default style before the window picks
  # Fusion. Windows' own DLLs stay Windows'.
  get_target_property(_qt_core_dll Qt6::Core IMPORTED_LOCATION_RELEASE)
  if(NOT _qt_core_dll)
    get_target_property(_qt_core_dll Qt6::Core LOCATION)
  endif()
  get_filename_component(_qt_bin_dir "${_qt_core_dll}" DIRECTORY)
  get_filename_component(_qt_plugin_dir "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS}" ABSOLUTE)
  set(_runtime_dirs "${_qt_bin_dir}")
  foreach(_runtime libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND "${CMAKE_CXX_COMPILER}" -print-file-name=${_runtime}
                    OUTPUT_VARIABLE _runtime_path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${_runtime_path}" OR NOT EXISTS "${_runtime_path}")
      message(FATAL_ERROR "The MinGW runtime ${_runtime} was not found for the package")
    endif()
    get_filename_component(_runtime_dir "${_runtime_path}" DIRECTORY)
    get_filename_component(_runtime_dir "${_runtime_dir}" REALPATH)
    list(APPEND _runtime_dirs "${_runtime_dir}")
  endforeach()
  list(REMOVE_DUPLICATES _runtime_dirs)
  find_program(TAVELUNE_MINGW_OBJDUMP NAMES ${TAVELUNE_MINGW_TRIPLE}-objdump x86_64-w64-mingw32-objdump REQUIRED)
  set(_plugins platforms/qwindows.dll styles/qwindowsvistastyle.dll)
  foreach(_plugin IN LISTS _plugins)
    if(NOT EXISTS "${_qt_plugin_dir}/${_plugin}")
      message(FATAL_ERROR "Qt has no ${_plugin} (${_qt_plugin_dir}); scripts/qt-mingw builds it")
    endif()
    get_filename_component(_plugin_group "${_plugin}" DIRECTORY)
    install(FILES "${_qt_plugin_dir}/${_plugin}" DESTINATION "${_bin_dir}/${_plugin_group}")
  endforeach()
  install(FILES "${PROJECT_SOURCE_DIR}/packaging/windows/qt.conf" DESTINATION "${_bin_dir}")
  install(CODE "
    set(_objdump \"${TAVELUNE_MINGW_OBJDUMP}\")
    set(_search_dirs \"${_runtime_dirs}\")
    set(_plugins \"${_plugins}\")
    set(_bin_dir \"${_bin_dir}\")
    set(_strip \"${CMAKE_STRIP}\")
  ")
  install(CODE [[
    set(_prefix "${CMAKE_INSTALL_PREFIX}")
    if(DEFINED ENV{DESTDIR})
      set(_prefix "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
    endif()
    set(_pending "${_prefix}/${_bin_dir}/tavelune.exe")
    foreach(_plugin IN LISTS _plugins)
      list(APPEND _pending "${_prefix}/${_bin_dir}/${_plugin}")
    endforeach()
    set(_seen)
    set(_system)
    while(_pending)
      list(POP_FRONT _pending _file)
      execute_process(COMMAND "${_objdump}" -p "${_file}" OUTPUT_VARIABLE _headers RESULT_VARIABLE _rc)
      if(NOT _rc EQUAL 0)
        message(FATAL_ERROR "objdump could not read ${_file}")
      endif()
      string(REGEX MATCHALL "DLL Name: [^
]+" _imports "${_headers}")
      foreach(_import IN LISTS _imports)
        string(REGEX REPLACE "DLL Name: *" "" _dll "${_import}")
        string(STRIP "${_dll}" _dll)
        string(TOLOWER "${_dll}" _key)
        # An install script runs without the project's policies: no IN_LIST.
        list(FIND _seen "${_key}" _index)
        if(NOT _index EQUAL -1)
          continue()
        endif()
        list(APPEND _seen "${_key}")
        set(_found "")
        foreach(_dir IN LISTS _search_dirs)
          file(GLOB _candidates "${_dir}/*.dll" "${_dir}/*.DLL")
          foreach(_candidate IN LISTS _candidates)
            get_filename_component(_name "${_candidate}" NAME)
            string(TOLOWER "${_name}" _name)
            if(_name STREQUAL _key)
              set(_found "${_candidate}")
              break()
            endif()
          endforeach()
          if(_found)
            break()
          endif()
        endforeach()
        if(_found)
          file(INSTALL "${_found}" DESTINATION "${_prefix}/${_bin_dir}" FOLLOW_SYMLINK_CHAIN)
          get_filename_component(_name "${_found}" NAME)
          list(APPEND _pending "${_prefix}/${_bin_dir}/${_name}")
        elseif(_key MATCHES "^(qt6|lib)")
          message(FATAL_ERROR "${_dll}, which ${_file} imports, is neither Qt's nor MinGW's runtime")
        else()
          list(APPEND _system "${_dll}")
        endif()
      endforeach()
    endwhile()
    list(SORT _system)
    message(STATUS "Left to Windows: ${_system}")
    # Qt's release DLLs still carry their symbol tables; CPack strips only
    # what install(TARGETS) installs.
    if(CMAKE_INSTALL_DO_STRIP AND _strip)
      file(GLOB_RECURSE _dlls "${_prefix}/${_bin_dir}/*.dll")
      foreach(_dll IN LISTS _dlls)
        execute_process(COMMAND "${_strip}" --strip-unneeded "${_dll}" RESULT_VARIABLE _rc)
        if(NOT _rc EQUAL 0)
          message(FATAL_ERROR "${_strip} could not strip ${_dll}")
        endif()
      endforeach()
    endif()
  ]])
elseif(WIN32)
  # Qt 6.5 took OUTPUT_SCRIPT in place of Qt 6.4's FILENAME_VARIABLE.
  if(Qt6_VERSION VERSION_GREATER_EQUAL 6.5)
    qt_generate_deploy_app_script(TARGET tavelune OUTPUT_SCRIPT _qt_deploy_script
                                  NO_UNSUPPORTED_PLATFORM_ERROR)
  else()
    qt_generate_deploy_app_script(TARGET tavelune FILENAME_VARIABLE _qt_deploy_script
                                  NO_UNSUPPORTED_PLATFORM_ERROR)
  endif()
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
if(MINGW AND CMAKE_CROSSCOMPILING)
  # scripts/qt-mingw keeps Qt's licence texts with the Qt it built; the
  # MinGW runtime DLLs come from GCC (libstdc++, libgcc) and MinGW-w64
  # (winpthread).
  tavelune_install_licence(Qt "${QT6_INSTALL_PREFIX}/share/licenses/qt/copyright")
  file(GLOB _qt_licence_texts "${QT6_INSTALL_PREFIX}/share/licenses/qt/*.txt")
  install(FILES ${_qt_licence_texts} DESTINATION "${_doc_dir}/licenses/Qt")
  tavelune_install_licence(GCC-runtime /usr/share/doc/gcc-mingw-w64-base/copyright)
  tavelune_install_licence(MinGW-w64 /usr/share/doc/mingw-w64-common/copyright)
else()
  tavelune_install_licence(Qt "${_vcpkg_share}/qtbase/copyright" /usr/share/doc/libqt6core6/copyright)
endif()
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

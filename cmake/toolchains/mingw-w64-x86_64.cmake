# Cross build for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64-posix:
# the POSIX thread model, which std::thread needs). Test programs run under
# wine64 through CMAKE_CROSSCOMPILING_EMULATOR.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TAVELUNE_MINGW_TRIPLE x86_64-w64-mingw32)

find_program(CMAKE_CXX_COMPILER NAMES ${TAVELUNE_MINGW_TRIPLE}-g++-posix REQUIRED)
find_program(CMAKE_C_COMPILER NAMES ${TAVELUNE_MINGW_TRIPLE}-gcc-posix REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${TAVELUNE_MINGW_TRIPLE}-windres REQUIRED)
# The "-posix" suffix hides the triple from CMake's own search for binutils,
# which would take the build machine's strip for the package.
find_program(CMAKE_STRIP NAMES ${TAVELUNE_MINGW_TRIPLE}-strip)
find_program(CMAKE_OBJDUMP NAMES ${TAVELUNE_MINGW_TRIPLE}-objdump)

set(CMAKE_FIND_ROOT_PATH /usr/${TAVELUNE_MINGW_TRIPLE})
# Packages for Windows outside the MinGW root, as the Qt that scripts/qt-mingw
# builds into the user's cache, are given in CMAKE_PREFIX_PATH; they are roots
# of their own, since packages are looked for under the roots only.
list(APPEND CMAKE_FIND_ROOT_PATH ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One self-contained .exe each: no libstdc++, libgcc or winpthread DLLs to
# carry beside it or to find under wine.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

find_program(TAVELUNE_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(TAVELUNE_WINE)
  # Through a runner that starts a program again when wine ended it before it began.
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../../scripts/wine-run ${TAVELUNE_WINE})
endif()

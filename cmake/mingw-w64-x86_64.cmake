# Cross-compiling for 64-bit Windows with Debian's mingw-w64 compilers. The
# -posix variants are needed: Qt and the program use std::thread and
# std::mutex, which the -win32 variants lack.
#
# TRASSOMAT_WINDOWS_PREFIX names the folder scripts/windows-toolchain fills
# with the cross-built Qt and SQLite; it is searched beside the mingw sysroot.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TRASSOMAT_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TRASSOMAT_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TRASSOMAT_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TRASSOMAT_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${TRASSOMAT_MINGW_TRIPLE}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${TRASSOMAT_MINGW_TRIPLE}-ranlib CACHE FILEPATH "")

if(NOT TRASSOMAT_WINDOWS_PREFIX AND DEFINED ENV{TRASSOMAT_WINDOWS_PREFIX})
  set(TRASSOMAT_WINDOWS_PREFIX $ENV{TRASSOMAT_WINDOWS_PREFIX})
endif()
# try_compile() projects get a fresh cache; pass the folder on to them.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TRASSOMAT_WINDOWS_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${TRASSOMAT_MINGW_TRIPLE})
if(TRASSOMAT_WINDOWS_PREFIX)
  list(APPEND CMAKE_FIND_ROOT_PATH ${TRASSOMAT_WINDOWS_PREFIX})
  list(APPEND CMAKE_PREFIX_PATH ${TRASSOMAT_WINDOWS_PREFIX})
endif()
# Programs (moc, rcc, uic, the build's own tools) run here; libraries,
# headers and packages come only from the Windows side.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The Linux Qt of the same version supplies moc, rcc and uic.
set(QT_HOST_PATH /usr CACHE PATH "")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "")

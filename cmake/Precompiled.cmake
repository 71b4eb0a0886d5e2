# Precompiled headers. Parsing the Qt and standard headers is most of what a
# file costs to compile in the unoptimised sanitizer builds (four fifths of a
# core file), so each library parses the headers nearly all its files include
# once, into a precompiled header, instead of once per file.
#
# Each layer precompiles only headers of the modules it links: the core
# QtCore's, the drawing files QtGui's on top, the widget code and the tests
# QtWidgets' on top of that. The core thus stays compiled without QtGui's
# headers (src/CMakeLists.txt). A file that forgets one of these includes
# still builds here; -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON builds without
# them, as the fuzz build does for the readers.
set(TRASSOMAT_PCH_CORE
    <algorithm> <cmath> <functional> <memory> <optional> <string> <utility> <vector>
    <QByteArray> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QLocale> <QString> <QStringList>)
set(TRASSOMAT_PCH_DRAW ${TRASSOMAT_PCH_CORE} <QColor> <QImage> <QPainter>)
set(TRASSOMAT_PCH_WIDGETS ${TRASSOMAT_PCH_DRAW}
    <QApplication> <QCoreApplication> <QLabel> <QLineEdit> <QPushButton> <QWidget>)

# When ccache compiles, it takes a precompiled header only with these
# sloppinesses (its manual, "Precompiled headers"); without them every file
# of a library with one would be compiled anew on each build.
function(trassomat_ccache_for_pch)
  foreach(lang C CXX)
    set(launcher "${CMAKE_${lang}_COMPILER_LAUNCHER}")
    if(launcher MATCHES "ccache" AND NOT launcher MATCHES "CCACHE_SLOPPINESS")
      set(sloppiness "$ENV{CCACHE_SLOPPINESS}")
      if(sloppiness)
        string(APPEND sloppiness ",")
      endif()
      string(APPEND sloppiness "pch_defines,time_macros,include_file_mtime,include_file_ctime")
      # env(1) starts in a millisecond, cmake -E env in ten.
      if(CMAKE_HOST_UNIX)
        set(env env)
      else()
        set(env ${CMAKE_COMMAND} -E env)
      endif()
      set(CMAKE_${lang}_COMPILER_LAUNCHER ${env} CCACHE_SLOPPINESS=${sloppiness} ${launcher} PARENT_SCOPE)
    endif()
  endforeach()
endfunction()
trassomat_ccache_for_pch()

# trassomat_precompile(TARGET [REUSE_FROM OTHER] HEADERS <headers>): TARGET
# precompiles HEADERS, or takes OTHER's precompiled header where the compiler
# allows one header for several targets of the same flags (GCC and clang do
# when the macros that differ appear in no precompiled header; MSVC warns).
function(trassomat_precompile target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "REUSE_FROM" "HEADERS")
  if(arg_REUSE_FROM AND NOT MSVC)
    target_precompile_headers(${target} REUSE_FROM ${arg_REUSE_FROM})
  else()
    target_precompile_headers(${target} PRIVATE ${arg_HEADERS})
  endif()
endfunction()

# Windows programs built beside the Linux build with the mingw-w64 cross
# compiler: trassomat-bridge.exe, which carries the Win32 window automation to
# EEP under Wine, and the test programs that run under Wine with it. The main
# build uses the host compiler, so these are plain custom commands.
find_program(TRASSOMAT_MINGW_CXX x86_64-w64-mingw32-g++)

# trassomat_mingw_executable(NAME OUTPUT <file.exe> SOURCES <files> [LIBRARIES <libs>] [GUI] [STRIP])
# Compiles the sources in one step into a static executable and adds the
# target NAME, built by default. Includes are taken from src/. STRIP leaves
# out the symbols, for a program that is installed (CPack's stripping knows
# only the host's own binaries).
function(trassomat_mingw_executable name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "GUI;STRIP" "OUTPUT" "SOURCES;LIBRARIES")
  set(flags -std=c++20 -O2 -Wall -Wextra -DUNICODE -D_UNICODE -I${PROJECT_SOURCE_DIR}/src)
  if(TRASSOMAT_WERROR)
    list(APPEND flags -Werror)
  endif()
  if(arg_GUI)
    list(APPEND flags -mwindows)
  endif()
  if(arg_STRIP)
    list(APPEND flags -s)
  endif()
  list(TRANSFORM arg_LIBRARIES PREPEND -l OUTPUT_VARIABLE libraries)
  # Headers of the Win32 layer are shared by every such program.
  file(GLOB headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/platform/win32/*.h)
  add_custom_command(
    OUTPUT ${arg_OUTPUT}
    COMMAND ${TRASSOMAT_MINGW_CXX} ${flags} ${arg_SOURCES} -o ${arg_OUTPUT} -static ${libraries}
    DEPENDS ${arg_SOURCES} ${headers}
    COMMENT "Cross-compiling ${name} with mingw-w64"
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${arg_OUTPUT})
endfunction()

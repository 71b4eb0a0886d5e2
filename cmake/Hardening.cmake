# The hardening Debian builds its packages with (dpkg-buildflags): the stack
# protector, checked string and memory functions where the compiler
# optimises, and a relocation table that is read-only once the program has
# started (relro, bindnow). Outside Windows and MSVC; the sanitizer build
# checks more than _FORTIFY_SOURCE and does not mix with it.
if(NOT WIN32 AND NOT MSVC)
  add_compile_options(-fstack-protector-strong)
  if(NOT TRASSOMAT_SANITIZE)
    add_compile_definitions($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
  endif()
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()

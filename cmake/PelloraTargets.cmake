# Helpers every folder uses to declare its library.

include_directories(${CMAKE_SOURCE_DIR})

set(PELLORA_WARNINGS -Wall -Wextra)
if(PELLORA_WERROR)
  list(APPEND PELLORA_WARNINGS -Werror)
endif()
if(CMAKE_UNITY_BUILD)
  # A batch includes its sources, so a class defined in one of them looks to GCC like a header
  # class using another file's anonymous namespace; that is only true of real headers.
  list(APPEND PELLORA_WARNINGS -Wno-subobject-linkage)
endif()

if(PELLORA_SANITIZE)
  # UBSan's vptr, null and alignment checks put a static descriptor at almost every member
  # access, doubling object sizes and compile time; AddressSanitizer still stops at a null
  # dereference and x86 forgives misalignment, so the suite loses little without them.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize=vptr,null,alignment
                      -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Precompiled headers are built once each, by a target of their own, and reused by every
# target that asks for one: GCC accepts a header only when its user is compiled with the
# same macros and code model, so users get wxBase (its flags, and the code its inline
# classes refer to) and compile with -fPIC like the libraries (-Winvalid-pch and the
# warnings-as-errors turn any mismatch into a build error instead of a silent full parse).
add_library(pellora_pch_flags INTERFACE)
target_link_libraries(pellora_pch_flags INTERFACE Deps::wxbase)
target_compile_options(pellora_pch_flags INTERFACE -fPIC)

# pellora_pch(<kind> <header> [DEPS ...]) makes the target pellora_pch_<kind>.
function(pellora_pch kind header)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  add_library(pellora_pch_${kind} STATIC ${CMAKE_SOURCE_DIR}/pch/pellora_pch.cpp)
  target_compile_options(pellora_pch_${kind} PRIVATE ${PELLORA_WARNINGS})
  target_link_libraries(pellora_pch_${kind} PRIVATE pellora_pch_flags ${A_DEPS})
  target_precompile_headers(pellora_pch_${kind} PRIVATE ${header})
endfunction()

# Two headers for the code: display-free (std, wxBase) and GUI (wx toolkit).
pellora_pch(base ${CMAKE_SOURCE_DIR}/pch/pellora_base_pch.h DEPS Deps::wxbase)
pellora_pch(gui ${CMAKE_SOURCE_DIR}/pch/pellora_gui_pch.h DEPS Deps::wxgui)

# pellora_use_pch(<target> base|gui|test|none|"")
function(pellora_use_pch tgt kind)
  if(kind STREQUAL "" OR kind STREQUAL "none")
    return()
  endif()
  target_precompile_headers(${tgt} REUSE_FROM pellora_pch_${kind})
  target_link_libraries(${tgt} PRIVATE pellora_pch_flags)
endfunction()

# pellora_library(<folder> [PCH base|gui|none] SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
# Makes the static library pellora_<folder> ("/" becomes "_"). DEPS are public: a
# library lists only the layers below it, so the link graph is the layering.
function(pellora_library folder)
  cmake_parse_arguments(A "" "PCH" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  string(REPLACE "/" "_" tgt "pellora_${folder}")
  add_library(${tgt} STATIC ${A_SOURCES})
  target_compile_options(${tgt} PRIVATE ${PELLORA_WARNINGS})
  target_link_libraries(${tgt} PUBLIC ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS})
  pellora_use_pch(${tgt} "${A_PCH}")
endfunction()

# pellora_executable(<name> [GUI] [PCH ...] SOURCES ... [DEPS ...])
function(pellora_executable name)
  cmake_parse_arguments(A "" "PCH" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${PELLORA_WARNINGS})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  pellora_use_pch(${name} "${A_PCH}")
endfunction()

# pellora_unity_exclusions(<dir>) keeps sources that include the X11 headers out of the
# batches of every target under <dir>: those headers define macros such as None, Status and
# Success that would break the sources after them in a batch.
function(pellora_unity_exclusions dir)
  if(NOT CMAKE_UNITY_BUILD)
    return()
  endif()
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(tgt IN LISTS targets)
    get_target_property(type ${tgt} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      continue()
    endif()
    get_target_property(sources ${tgt} SOURCES)
    get_target_property(srcdir ${tgt} SOURCE_DIR)
    foreach(src IN LISTS sources)
      if(NOT src MATCHES "\\.(c|cpp)$")
        continue()
      endif()
      if(NOT IS_ABSOLUTE ${src})
        set(src ${srcdir}/${src})
      endif()
      # A source the build writes is not there yet; its writer includes no X11 header.
      if(NOT EXISTS ${src})
        continue()
      endif()
      file(STRINGS ${src} x11 REGEX "^#include <(X11/|gdk/gdkx\\.h|xkbcommon/)")
      if(x11)
        set_source_files_properties(${src} TARGET_DIRECTORY ${tgt}
                                    PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    pellora_unity_exclusions(${sub})
  endforeach()
endfunction()

# pellora_lookup_order(<target>) names first the libraries most of a program's symbols come
# from. The loader looks each symbol up library by library in the order the program names
# them: the toolkit's core, which its widget libraries and the program's class tables refer to
# tens of thousands of times at each start, came after forty others. Sanitized builds keep the
# linker's order, their runtime having to come first.
function(pellora_lookup_order tgt)
  if(PELLORA_SANITIZE OR NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
    return()
  endif()
  execute_process(COMMAND ${WX_CONFIG} --libs base,core OUTPUT_VARIABLE _wx OUTPUT_STRIP_TRAILING_WHITESPACE)
  separate_arguments(_wx UNIX_COMMAND "${_wx}")
  list(FILTER _wx INCLUDE REGEX "^-l")
  # The C library by its file name: -lc reads a linker script whose library the linker places last.
  target_link_options(${tgt} PRIVATE "LINKER:--push-state,--no-as-needed" ${_wx} -lstdc++ -l:libc.so.6 -l:libm.so.6
                      -lglib-2.0 -lgobject-2.0 -lgtk-3 -lgdk-3 -lgio-2.0 "LINKER:--pop-state")
endfunction()

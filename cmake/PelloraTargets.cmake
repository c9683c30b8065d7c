# Helpers every folder uses to declare its library.

include_directories(${CMAKE_SOURCE_DIR})

set(PELLORA_WARNINGS -Wall -Wextra)
if(PELLORA_WERROR)
  list(APPEND PELLORA_WARNINGS -Werror)
endif()

if(PELLORA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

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

# Two precompiled headers: display-free (std, Boost, wxBase) and GUI (wx toolkit).
function(pellora_use_pch tgt kind)
  if(kind STREQUAL "base")
    target_precompile_headers(${tgt} PRIVATE ${CMAKE_SOURCE_DIR}/pch/pellora_base_pch.h)
  elseif(kind STREQUAL "gui")
    target_precompile_headers(${tgt} PRIVATE ${CMAKE_SOURCE_DIR}/pch/pellora_gui_pch.h)
  endif()
endfunction()

# pellora_executable(<name> [GUI] [PCH ...] SOURCES ... [DEPS ...])
function(pellora_executable name)
  cmake_parse_arguments(A "" "PCH" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${PELLORA_WARNINGS})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  pellora_use_pch(${name} "${A_PCH}")
endfunction()

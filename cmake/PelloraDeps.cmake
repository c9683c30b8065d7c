# Imported targets for every outside dependency, named Deps::<name>.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

# wxWidgets through wx-config, split so display-free libraries link only what they use.
find_program(WX_CONFIG wx-config REQUIRED)
function(pellora_wx_target name libs)
  execute_process(COMMAND ${WX_CONFIG} --cxxflags ${libs} OUTPUT_VARIABLE _cflags OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND ${WX_CONFIG} --libs ${libs} OUTPUT_VARIABLE _libs OUTPUT_STRIP_TRAILING_WHITESPACE)
  separate_arguments(_cflags UNIX_COMMAND "${_cflags}")
  separate_arguments(_libs UNIX_COMMAND "${_libs}")
  set(_inc)
  set(_defs)
  set(_opts)
  foreach(f IN LISTS _cflags)
    if(f MATCHES "^-I(.*)")
      list(APPEND _inc ${CMAKE_MATCH_1})
    elseif(f MATCHES "^-D(.*)")
      list(APPEND _defs ${CMAKE_MATCH_1})
    else()
      list(APPEND _opts ${f})
    endif()
  endforeach()
  add_library(Deps::${name} INTERFACE IMPORTED GLOBAL)
  # SYSTEM include so the toolkit's own headers don't count against -Wall -Wextra.
  set_target_properties(Deps::${name} PROPERTIES
    INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${_inc}"
    INTERFACE_INCLUDE_DIRECTORIES "${_inc}"
    INTERFACE_COMPILE_DEFINITIONS "${_defs}"
    INTERFACE_COMPILE_OPTIONS "${_opts}"
    INTERFACE_LINK_LIBRARIES "${_libs}")
endfunction()
pellora_wx_target(wxbase "base,xml,net")
pellora_wx_target(wxcore "core,base,xml,net")
pellora_wx_target(wxhtml "html,core,base,xml,net")
pellora_wx_target(wxgui "webview,richtext,propgrid,aui,html,adv,xml,net,core,base")

macro(pellora_pkg name)
  pkg_check_modules(${name} REQUIRED IMPORTED_TARGET GLOBAL ${ARGN})
  add_library(Deps::${name} ALIAS PkgConfig::${name})
endmacro()
pellora_pkg(sqlite3 sqlite3)
pellora_pkg(crypto libcrypto)
pellora_pkg(ffmpeg libavformat libavcodec libavutil libswscale libswresample libavfilter libavdevice)
pellora_pkg(portaudio portaudio-2.0)
pellora_pkg(alsa alsa)
pellora_pkg(cairo cairo)
pellora_pkg(pango pangocairo pangoft2 fontconfig freetype2)
pellora_pkg(fontconfig fontconfig freetype2)
pellora_pkg(gtk gtk+-3.0)
pellora_pkg(webkit webkit2gtk-4.0)
pellora_pkg(x11 x11 xext xtst xfixes xrandr xi xcursor)
pellora_pkg(xcb xcb xcb-shm xcb-composite xcb-shape xcb-damage xcb-xinput)
# Global input: the RECORD extension and the server's keyboard map for key translation.
pellora_pkg(xinput xcb xcb-record xcb-xkb xkbcommon xkbcommon-x11)
pellora_pkg(atspi atspi-2 gobject-2.0)
pellora_pkg(secret libsecret-1)
pellora_pkg(gio gio-2.0)
pellora_pkg(glib glib-2.0)
# GLib's module loader, without the symbol export its usual flags ask of every program.
pellora_pkg(gmodule gmodule-no-export-2.0)
pellora_pkg(curl libcurl)
pellora_pkg(minizip minizip)
pellora_pkg(zlib zlib)
pellora_pkg(libdeflate libdeflate)
pellora_pkg(xxhash libxxhash)
pellora_pkg(png libpng)
pellora_pkg(qpdf libqpdf)
pellora_pkg(expat expat)

find_library(FREEIMAGE_LIB freeimage REQUIRED)
find_library(FREEIMAGEPLUS_LIB freeimageplus REQUIRED)
add_library(Deps::freeimage INTERFACE IMPORTED GLOBAL)
# The C++ wrapper does not name the C library it calls, so the C library is kept even where the
# compiler links as needed (unsanitized builds) and the program itself calls nothing of it.
set_target_properties(Deps::freeimage PROPERTIES INTERFACE_LINK_LIBRARIES
                      "${FREEIMAGEPLUS_LIB};-Wl,--push-state,--no-as-needed;${FREEIMAGE_LIB};-Wl,--pop-state")

find_library(ESPEAK_NG_LIB espeak-ng REQUIRED)
add_library(Deps::espeak INTERFACE IMPORTED GLOBAL)
set_target_properties(Deps::espeak PROPERTIES INTERFACE_LINK_LIBRARIES "${ESPEAK_NG_LIB}")

find_package(Boost 1.74 REQUIRED)
add_library(Deps::boost INTERFACE IMPORTED GLOBAL)
set_target_properties(Deps::boost PROPERTIES INTERFACE_LINK_LIBRARIES "Boost::headers;Threads::Threads;rt")

# What the shipped program binds on first use rather than at start (cmake/PelloraLazy.cmake):
# the libraries only some features need, which would otherwise double its start-up.
include(PelloraLazy)
pellora_lazy_dependency(Deps::wxgui web MATCH "webview")
# The engine's module loader asks every program to export all its symbols, which only its own
# plug-ins need (they come with the library, loaded later).
pellora_lazy_dependency(Deps::webkit web MATCH "webkit2gtk|javascriptcoregtk|soup" OPTIONS "export-dynamic")
pellora_lazy_dependency(Deps::ffmpeg media)
pellora_lazy_dependency(Deps::portaudio audio MATCH "portaudio")
pellora_lazy_dependency(Deps::espeak speech)
pellora_lazy_dependency(Deps::qpdf pdf MATCH "qpdf")
pellora_lazy_dependency(Deps::curl net MATCH "curl")
pellora_lazy_dependency(Deps::freeimage freeimage)

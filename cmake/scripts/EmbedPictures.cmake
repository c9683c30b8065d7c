# cmake -DICON_DIR=<folder> -DNAMES=<a;b;...> -DOUT=<file.cpp> -P EmbedPictures.cmake
# Writes the 16-pixel icons <name>_16.png of ICON_DIR into OUT as byte arrays of the table
# kxBuiltInPictures (canvas/editing/kxbuiltinpictures.h). The file is replaced only when its text
# changes, so an icon run that redraws the same pictures recompiles nothing.
foreach(var ICON_DIR NAMES OUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "EmbedPictures: ${var} is not set")
  endif()
endforeach()

set(_text "// Made by the build from the icon files; do not edit.\n#include \"canvas/editing/kxbuiltinpictures.h\"\n\nnamespace {\n")
set(_rows "")
set(_index 0)
foreach(_name IN LISTS NAMES)
  set(_file ${ICON_DIR}/${_name}_16.png)
  if(NOT EXISTS ${_file})
    message(FATAL_ERROR "EmbedPictures: ${_file} is missing")
  endif()
  file(READ ${_file} _hex HEX)
  string(LENGTH "${_hex}" _digits)
  math(EXPR _size "${_digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," _bytes "${_hex}")
  string(APPEND _text "constexpr unsigned char kPicture${_index}[] = {\n    ${_bytes}\n};\n")
  string(APPEND _rows "    {\"${_name}\", kPicture${_index}, ${_size}},\n")
  math(EXPR _index "${_index} + 1")
endforeach()
string(APPEND _text "} // namespace\n\nconst KXBuiltInPicture kxBuiltInPictures[] = {\n${_rows}};\n"
                    "const std::size_t kxBuiltInPictureCount = ${_index};\n")

set(_old "")
if(EXISTS ${OUT})
  file(READ ${OUT} _old)
endif()
if(NOT _old STREQUAL _text)
  file(WRITE ${OUT} "${_text}")
endif()

# Font tables: tools/fontgen converts Debian's console and Hershey fonts into a generated source file.
set(TORVANE_CONSOLEFONT_DIR "/usr/share/consolefonts" CACHE PATH "Folder of the Debian console fonts")
set(TORVANE_HERSHEY_DIR "/usr/share/hershey-fonts" CACHE PATH "Folder of the Hershey fonts (.jhf)")

set(TORVANE_FONT_FILES
  "${TORVANE_CONSOLEFONT_DIR}/cp865-8x8.psf.gz|console-data"
  "${TORVANE_CONSOLEFONT_DIR}/Uni2-VGA8.psf.gz|console-setup-linux"
  "${TORVANE_HERSHEY_DIR}/futural.jhf|hershey-fonts-data"
  "${TORVANE_HERSHEY_DIR}/gothiceng.jhf|hershey-fonts-data")
set(_font_inputs "")
foreach(entry ${TORVANE_FONT_FILES})
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 file)
  list(GET entry 1 package)
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "Font file ${file} is missing: install the Debian package ${package} "
                        "(tools/setup.sh does), or point TORVANE_CONSOLEFONT_DIR / TORVANE_HERSHEY_DIR at it.")
  endif()
  list(APPEND _font_inputs "${file}")
endforeach()

if(EMSCRIPTEN OR CMAKE_CROSSCOMPILING)
  # fontgen runs during the build, so it is built for this machine with its own compiler, not the cross
  # compiler (emcc, mingw-w64).
  find_program(TORVANE_HOST_CXX NAMES c++ g++ clang++ REQUIRED)
  set(_fontgen "${CMAKE_BINARY_DIR}/host/fontgen")
  set(_fontgen_sources "${CMAKE_SOURCE_DIR}/tools/fontgen/fontgen.cpp" "${CMAKE_SOURCE_DIR}/core/cp437.cpp")
  add_custom_command(
    OUTPUT "${_fontgen}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/host"
    COMMAND ${TORVANE_HOST_CXX} -std=c++17 -O2 -I${CMAKE_SOURCE_DIR} ${_fontgen_sources} -lz -o "${_fontgen}"
    DEPENDS ${_fontgen_sources} "${CMAKE_SOURCE_DIR}/core/cp437.h"
    COMMENT "Building fontgen for the build machine"
    VERBATIM)
else()
  add_executable(fontgen tools/fontgen/fontgen.cpp core/cp437.cpp)
  target_include_directories(fontgen PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(fontgen PRIVATE ZLIB::ZLIB)
  set(_fontgen fontgen)
endif()

set(_font_out "${CMAKE_BINARY_DIR}/generated/font_tables.cpp")
add_custom_command(
  OUTPUT "${_font_out}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/generated"
  COMMAND ${_fontgen} "${_font_out}" ${_font_inputs}
  DEPENDS ${_fontgen} ${_font_inputs}
  COMMENT "Converting the console and Hershey fonts"
  VERBATIM)
set(TORVANE_FONT_SOURCES "${_font_out}")

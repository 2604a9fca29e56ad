# The Windows programs, torvane.exe (a GUI program, the Win32 backend) and torvane-headless.exe, cross-built
# with mingw-w64 (tools/windows.sh: cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -B build-windows).
# Included from the top CMakeLists.txt, in its scope, where the font tables are generated.

# The header-only libraries' folders alone are linked into the build tree: the build machine's whole
# /usr/include would hide mingw-w64's own C library headers. stb's PNG writer stands in for libpng.
file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/include")
foreach(lib nlohmann/json.hpp dtl/dtl.hpp stb/stb_image_write.h)
  get_filename_component(_dir "${lib}" DIRECTORY)
  string(MAKE_C_IDENTIFIER "TORVANE_${_dir}_DIR" _var)
  find_path(${_var} ${lib} PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH REQUIRED)
  file(CREATE_LINK "${${_var}}/${_dir}" "${CMAKE_BINARY_DIR}/include/${_dir}" SYMBOLIC)
endforeach()
include_directories(SYSTEM "${CMAKE_BINARY_DIR}/include")

# Windows 10's API; the POSIX names that mingw-w64 lacks, in every file (core/posix_win32.h).
add_compile_definitions(_WIN32_WINNT=0x0A00 WINVER=0x0A00 NOMINMAX WIN32_LEAN_AND_MEAN)
add_compile_options("SHELL:-include ${CMAKE_SOURCE_DIR}/core/posix_win32.h")
# The C and C++ runtimes and the threads linked in: the programs need no DLL beside them.
add_link_options(-static -static-libgcc -static-libstdc++ $<$<CONFIG:Release,MinSizeRel>:-s>)

# The Windows forms of the files that hold system calls.
list(TRANSFORM CORE_SOURCES REPLACE "core/safe_file.cpp" "core/safe_file_win32.cpp")
list(APPEND CORE_SOURCES core/datafile_win32.cpp core/fmemopen_win32.cpp)
list(TRANSFORM APP_SOURCES REPLACE "app/(console_key|end_signals|work_folder).cpp" "app/\\1_win32.cpp")
list(APPEND APP_SOURCES app/win32_start.cpp)

torvane_layers(PREFIX torvane)
target_sources(torvane_backends PRIVATE backends/headless.cpp backends/png_io_stb.cpp)
target_compile_definitions(torvane_app PRIVATE TORVANE_VERSION="${PROJECT_VERSION}")
target_link_libraries(torvane_core PUBLIC bcrypt)

# The window program: the GUI subsystem, so that no console opens with its window; --help and the
# other answers go to the console it was started from (app/win32_start).
# The icon, from the page's pictures of it (drawn by tools/make_icon), in the programs' resources.
find_program(TORVANE_PYTHON python3 REQUIRED)
set(_icons ${CMAKE_SOURCE_DIR}/web/icon-32.png ${CMAKE_SOURCE_DIR}/web/icon-192.png)
add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/torvane.ico"
  COMMAND ${TORVANE_PYTHON} ${CMAKE_SOURCE_DIR}/tools/make_ico.py "${CMAKE_BINARY_DIR}/torvane.ico" ${_icons}
  DEPENDS ${_icons} ${CMAKE_SOURCE_DIR}/tools/make_ico.py VERBATIM)
enable_language(RC)
set(_resources app/torvane_win32.rc)
set_source_files_properties(${_resources} PROPERTIES OBJECT_DEPENDS "${CMAKE_BINARY_DIR}/torvane.ico")
add_executable(torvane WIN32 app/entry_win32.cpp backends/win32.cpp ${_resources})
target_include_directories(torvane PRIVATE "${CMAKE_BINARY_DIR}")
target_link_libraries(torvane PRIVATE torvane_app user32 gdi32 winmm)

add_executable(torvane-headless app/entry_headless.cpp ${_resources})
target_include_directories(torvane-headless PRIVATE "${CMAKE_BINARY_DIR}")
target_link_libraries(torvane-headless PRIVATE torvane_app)

# The data files beside the programs, as in the zip: a run started anywhere finds them there.
file(GLOB TORVANE_DATA_FILES LIST_DIRECTORIES false CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*)
add_custom_target(windows_data ALL
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${TORVANE_DATA_FILES} ${CMAKE_BINARY_DIR}
  DEPENDS ${TORVANE_DATA_FILES})

# The tests (label winwizard; tools/windows.sh --test runs them): the programs under Wine and Xvfb held
# against the Linux programs, and the Windows file code's own tests (tests/win32/, cross-built with
# GoogleTest's sources), all run under Wine from the desktop build's test binary (build/).
set(TORVANE_DESKTOP_TESTS "${CMAKE_SOURCE_DIR}/build/tests/torvane_tests" CACHE FILEPATH
    "The desktop build's test binary, which holds the tests of the Windows programs under Wine")
enable_testing()
add_test(NAME WinWizard COMMAND "${TORVANE_DESKTOP_TESTS}" --gtest_filter=WinWizard.*
         WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}/build/tests")
set_tests_properties(WinWizard PROPERTIES LABELS winwizard ENVIRONMENT "TORVANE_WINDOWS_BUILD=${CMAKE_BINARY_DIR}")

set(TORVANE_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest's sources (libgtest-dev)")
if(EXISTS "${TORVANE_GTEST_SOURCE_DIR}/CMakeLists.txt")
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory("${TORVANE_GTEST_SOURCE_DIR}" googletest EXCLUDE_FROM_ALL SYSTEM)
  file(GLOB TORVANE_WIN32_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/win32/*_test.cpp)
  add_executable(torvane_win32_tests ${TORVANE_WIN32_TEST_SOURCES})
  target_link_libraries(torvane_win32_tests PRIVATE torvane_app gtest gtest_main)
endif()

# The zip to hand out (tools/windows.sh packs it): build-windows/torvane-VERSION-windows-x64.zip.
find_program(TORVANE_ZIP zip REQUIRED)
file(GLOB _examples CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/examples/* ${CMAKE_SOURCE_DIR}/docs/examples/*)
# The list of what goes in, rewritten only when it changes: a file taken out packs the zip again too.
file(CONFIGURE OUTPUT "${CMAKE_BINARY_DIR}/zip-contents.txt" CONTENT "${TORVANE_DATA_FILES};${_examples}")
set(TORVANE_WINDOWS_ZIP "${CMAKE_BINARY_DIR}/torvane-${PROJECT_VERSION}-windows-x64.zip")
add_custom_command(OUTPUT "${TORVANE_WINDOWS_ZIP}"
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DBINARY_DIR=${CMAKE_BINARY_DIR}
          -DVERSION=${PROJECT_VERSION} -DZIP=${TORVANE_ZIP} -P ${CMAKE_SOURCE_DIR}/cmake/windows_zip.cmake
  DEPENDS torvane torvane-headless ${TORVANE_DATA_FILES} ${_examples} "${CMAKE_BINARY_DIR}/zip-contents.txt"
          ${CMAKE_SOURCE_DIR}/docs/windows-readme.txt
          ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/cmake/windows_zip.cmake
  COMMENT "Packing the Windows zip" VERBATIM)
add_custom_target(windows_zip ALL DEPENDS "${TORVANE_WINDOWS_ZIP}")

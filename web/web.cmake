# The page: the program built with Emscripten for a browser, with the page files beside it in site/.
# Configured on its own (tools/web.sh: emcmake cmake -S . -B build-web); no window system, no PNG.
# Included from the top CMakeLists.txt, in its scope, where the font tables are generated.

# Design files are read with nlohmann-json (header only): its folder alone is linked into the build
# tree, since the build machine's whole /usr/include would hide Emscripten's own C library headers.
find_path(TORVANE_NLOHMANN_DIR nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/include")
file(CREATE_LINK "${TORVANE_NLOHMANN_DIR}/nlohmann" "${CMAKE_BINARY_DIR}/include/nlohmann" SYMBOLIC)
# The same for the merge's diff (dtl, header only), so that the page merges as the desktop programs do.
find_path(TORVANE_DTL_DIR dtl/dtl.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
file(CREATE_LINK "${TORVANE_DTL_DIR}/dtl" "${CMAKE_BINARY_DIR}/include/dtl" SYMBOLIC)

# A bad design file is refused through C++ exceptions: catching them is on (it is off by default).
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# The desktop programs' layers, without the headless backend and its PNG writer.
torvane_layers(PREFIX torvane_web)
target_include_directories(torvane_web_codegen SYSTEM PUBLIC "${CMAKE_BINARY_DIR}/include")
target_include_directories(torvane_web_app SYSTEM PUBLIC "${CMAKE_BINARY_DIR}/include")

set(TORVANE_SITE_DIR "${CMAKE_BINARY_DIR}/site")
file(GLOB TORVANE_DATA_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*)
set(TORVANE_JS_LIBRARY "${CMAKE_SOURCE_DIR}/web/library_torvane.js")

add_executable(torvane_web app/entry_web.cpp backends/web.cpp)
target_link_libraries(torvane_web PRIVATE torvane_web_app)
set_target_properties(torvane_web PROPERTIES OUTPUT_NAME torvane SUFFIX ".js"
                      RUNTIME_OUTPUT_DIRECTORY "${TORVANE_SITE_DIR}"
                      LINK_DEPENDS "${TORVANE_JS_LIBRARY};${TORVANE_DATA_FILES}")
target_link_options(torvane_web PRIVATE
  # The program waits inside its own loops; Asyncify lets those waits hand the page its turn.
  -sASYNCIFY "-sASYNCIFY_IMPORTS=['torvane_wait']"
  --js-library "${TORVANE_JS_LIBRARY}"
  # The four data files, in the in-memory folder where the program runs.
  "SHELL:--embed-file ${CMAKE_SOURCE_DIR}/data@/torvane"
  -sENVIRONMENT=web
  # The memory grows as a large design or source needs it, up to this cap (the page names it when a run
  # needs more).
  -sALLOW_MEMORY_GROWTH=1 -sMAXIMUM_MEMORY=256MB
  # No eval or new Function: the page runs under a Content-Security-Policy without 'unsafe-eval'.
  -sDYNAMIC_EXECUTION=0
  "-sEXPORTED_FUNCTIONS=['_main','_torvane_web_key','_torvane_web_snap','_torvane_web_check_design','_malloc','_free']"
  "-sEXPORTED_RUNTIME_METHODS=['FS','stringToUTF8','UTF8ToString','callMain']")

# The page around the program, its icons (drawn by tools/make_icon, checked by the desktop build's
# tests) and its web app manifest.
set(TORVANE_PAGE_FILES index.html store.js zip.js files.js page.js style.css manifest.webmanifest icon-32.png icon-192.png
    icon-512.png)
# The page's scripts are minified (terser, Debian's, which finds its modules through NODE_PATH); the
# other files are copied as they are.
find_program(TORVANE_TERSER terser REQUIRED)
set(_page_outputs "")
foreach(f ${TORVANE_PAGE_FILES})
  if(f MATCHES "\\.js$")
    add_custom_command(OUTPUT "${TORVANE_SITE_DIR}/${f}"
      COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs ${TORVANE_TERSER} "${CMAKE_SOURCE_DIR}/web/${f}"
              --compress --mangle --output "${TORVANE_SITE_DIR}/${f}"
      DEPENDS "${CMAKE_SOURCE_DIR}/web/${f}" VERBATIM)
  else()
    add_custom_command(OUTPUT "${TORVANE_SITE_DIR}/${f}"
      COMMAND ${CMAKE_COMMAND} -E copy_if_different "${CMAKE_SOURCE_DIR}/web/${f}" "${TORVANE_SITE_DIR}/${f}"
      DEPENDS "${CMAKE_SOURCE_DIR}/web/${f}" VERBATIM)
  endif()
  list(APPEND _page_outputs "${TORVANE_SITE_DIR}/${f}")
endforeach()
# The service worker, which keeps every other file of the site and changes whenever one of them does.
set(_kept ${TORVANE_PAGE_FILES} torvane.js torvane.wasm)
string(REPLACE ";" "," _kept "${_kept}")
add_custom_command(OUTPUT "${TORVANE_SITE_DIR}/sw.js"
  COMMAND ${CMAKE_COMMAND} "-DSITE=${TORVANE_SITE_DIR}" "-DTEMPLATE=${CMAKE_SOURCE_DIR}/web/sw.js"
          "-DFILES=${_kept}" -P "${CMAKE_SOURCE_DIR}/web/site_version.cmake"
  DEPENDS torvane_web ${_page_outputs} "${CMAKE_SOURCE_DIR}/web/sw.js" "${CMAKE_SOURCE_DIR}/web/site_version.cmake"
  VERBATIM)
add_custom_target(torvane_page ALL DEPENDS ${_page_outputs} "${TORVANE_SITE_DIR}/sw.js")

# The browser tests (label browser; tools/web.sh --test runs them): the page in headless Chromium and
# Firefox ESR against the headless runner of the desktop build, with puppeteer-core from npm/.
# TORVANE_BROWSERS="chromium" (or "firefox") and TORVANE_CASES=REGEX in the environment narrow them.
set(TORVANE_HEADLESS_RUNNER "${CMAKE_SOURCE_DIR}/build/torvane-headless" CACHE FILEPATH
    "The headless runner whose pictures and files the browser tests compare the page with")
enable_testing()
add_test(NAME BrowserPage COMMAND node "${CMAKE_SOURCE_DIR}/tests/web/browser_test.js" "${TORVANE_SITE_DIR}"
         "${TORVANE_HEADLESS_RUNNER}" "${CMAKE_BINARY_DIR}/test" "${CMAKE_SOURCE_DIR}/data")
set_tests_properties(BrowserPage PROPERTIES LABELS browser
                     ENVIRONMENT "NODE_PATH=${CMAKE_BINARY_DIR}/npm/node_modules")

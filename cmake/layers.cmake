# The program's layers as libraries, each linking only the layers below it, and the build step that
# checks every include against the same order (cmake/check_layers.cmake).
#   core (model, files) <- gui <- phases, codegen <- driver <- app (entry points, command line)
#   core <- gui <- backends (behind gui/backend.h) <- app

# torvane_layers(PREFIX p [GUI_LIBS ...] [APP_LIBS ...]): the libraries p_core, p_gui, p_phases,
# p_codegen, p_driver, p_backends and p_app from the source lists of the top CMakeLists.txt.
function(torvane_layers)
  cmake_parse_arguments(L "" "PREFIX" "GUI_LIBS;APP_LIBS" ${ARGN})
  set(p ${L_PREFIX})
  add_library(${p}_core STATIC ${CORE_SOURCES})
  target_include_directories(${p}_core PUBLIC ${CMAKE_SOURCE_DIR})
  add_dependencies(${p}_core torvane_layer_check)
  target_compile_definitions(${p}_core PRIVATE TORVANE_VERSION="${PROJECT_VERSION}")
  add_library(${p}_gui STATIC ${GUI_SOURCES} ${TORVANE_FONT_SOURCES})
  target_link_libraries(${p}_gui PUBLIC ${p}_core ${L_GUI_LIBS})
  add_library(${p}_phases STATIC ${PHASE_SOURCES})
  target_link_libraries(${p}_phases PUBLIC ${p}_gui)
  add_library(${p}_codegen STATIC ${CODEGEN_SOURCES})
  target_link_libraries(${p}_codegen PUBLIC ${p}_gui)
  add_library(${p}_driver STATIC ${DRIVER_SOURCES})
  target_link_libraries(${p}_driver PUBLIC ${p}_phases ${p}_codegen)
  add_library(${p}_backends STATIC ${BACKEND_SOURCES})
  target_link_libraries(${p}_backends PUBLIC ${p}_gui)
  add_library(${p}_app STATIC ${APP_SOURCES})
  target_link_libraries(${p}_app PUBLIC ${p}_driver ${p}_backends ${L_APP_LIBS})
endfunction()

file(GLOB_RECURSE _layer_files CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/core/*.cpp ${CMAKE_SOURCE_DIR}/core/*.h
  ${CMAKE_SOURCE_DIR}/gui/*.cpp ${CMAKE_SOURCE_DIR}/gui/*.h
  ${CMAKE_SOURCE_DIR}/phases/*.cpp ${CMAKE_SOURCE_DIR}/phases/*.h
  ${CMAKE_SOURCE_DIR}/codegen/*.cpp ${CMAKE_SOURCE_DIR}/codegen/*.h
  ${CMAKE_SOURCE_DIR}/driver/*.cpp ${CMAKE_SOURCE_DIR}/driver/*.h
  ${CMAKE_SOURCE_DIR}/backends/*.cpp ${CMAKE_SOURCE_DIR}/backends/*.h
  ${CMAKE_SOURCE_DIR}/app/*.cpp ${CMAKE_SOURCE_DIR}/app/*.h)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/layers.checked
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DSTAMP=${CMAKE_BINARY_DIR}/layers.checked
          -P ${CMAKE_SOURCE_DIR}/cmake/check_layers.cmake
  DEPENDS ${_layer_files} ${CMAKE_SOURCE_DIR}/cmake/check_layers.cmake
  COMMENT "Checking that every include goes to the same or a lower layer" VERBATIM)
add_custom_target(torvane_layer_check DEPENDS ${CMAKE_BINARY_DIR}/layers.checked)

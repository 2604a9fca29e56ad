# Fails when a file of one layer includes a header of a layer that is not below it (cmake/layers.cmake
# gives the order). Run as: cmake -DSOURCE_DIR=... -DSTAMP=... -P check_layers.cmake
cmake_minimum_required(VERSION 3.18)

# The layer of a file is its folder.
function(layer_of path out)
  if(path MATCHES "^(core|gui|phases|codegen|driver|backends|app)/")
    set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

# What each layer may include besides itself.
set(below_core "")
set(below_gui core)
set(below_phases core gui)
set(below_codegen core gui)
set(below_driver core gui phases codegen)
set(below_backends core gui)
set(below_app core gui phases codegen driver backends)

file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR}
  ${SOURCE_DIR}/core/* ${SOURCE_DIR}/gui/* ${SOURCE_DIR}/phases/* ${SOURCE_DIR}/codegen/* ${SOURCE_DIR}/driver/* ${SOURCE_DIR}/backends/*
  ${SOURCE_DIR}/app/*)
set(wrong "")
foreach(f ${files})
  if(NOT f MATCHES "\\.(h|cpp)$")
    continue()
  endif()
  layer_of(${f} from)
  file(STRINGS ${SOURCE_DIR}/${f} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${line}")
    layer_of(${header} to)
    if(to STREQUAL "" OR to STREQUAL from)
      continue()
    endif()
    list(FIND below_${from} ${to} found)
    if(found EQUAL -1)
      list(APPEND wrong "  ${f} (${from}) includes ${header} (${to})")
    endif()
  endforeach()
endforeach()
if(wrong)
  list(JOIN wrong "\n" text)
  message(FATAL_ERROR "An include goes up the layers (core <- gui <- phases, codegen <- driver <- app; gui <- backends <- app):\n${text}")
endif()
file(WRITE ${STAMP} "")

# tessaly_library(<target> [DEPS <targets...>] [PKG <pkg-config modules...>])
# Builds a static library from every source file of the calling folder and
# its sub-folders. Headers are included by their path from the repository
# root ("engine/core/record.h").
function(tessaly_library target)
  cmake_parse_arguments(ARG "" "" "DEPS;PKG" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${target} STATIC ${srcs})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  if(ARG_DEPS)
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  endif()
  if(ARG_PKG)
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(${target}_pkgs REQUIRED IMPORTED_TARGET ${ARG_PKG})
    target_link_libraries(${target} PRIVATE PkgConfig::${target}_pkgs)
  endif()
endfunction()

# tessaly_test(<name> [DEPS <targets...>] [SHARDS <n>]): one test program from
# every source of the calling folder, started by the shared test main (which
# sets the headless environment). CTest runs each program whole, in a
# shuffled order, so that no test leans on another having run before it; a
# long program is run as n parts (<name>_shard<i>), each a share of its tests.
function(tessaly_test name)
  cmake_parse_arguments(ARG "" "SHARDS" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  # The test code itself is compiled for debugging (-Og): most of a test
  # program's build time goes to optimising code that runs once, and the
  # libraries under test keep the build's own optimisation.
  target_compile_options(${name} PRIVATE -Og)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} tessaly_test_main GTest::gtest GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  if(NOT ARG_SHARDS OR ARG_SHARDS LESS 2)
    add_test(NAME ${name} COMMAND ${name} --gtest_shuffle
             WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    return()
  endif()
  math(EXPR last "${ARG_SHARDS} - 1")
  foreach(i RANGE ${last})
    add_test(NAME ${name}_shard${i} COMMAND ${name} --gtest_shuffle
             WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${name}_shard${i} PROPERTIES
                         ENVIRONMENT "GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${i}")
  endforeach()
endfunction()

# Precompiled headers for the test programs: the standard library headers
# most sources take and GoogleTest, compiled once and reused by every test
# program (each is a program linking GTest::gtest, built with -Og). Parsing
# them is most of a test file's build once its code is built with -Og. GCC
# takes a precompiled header only where the flags match the ones it was made
# with, so a test target with compile options of its own from a package (Qt,
# pkg-config) makes its own from the same list. The libraries and programs
# take none: their build goes to optimising, and GCC 12 reports -Warray-bounds
# false alarms from the standard library's string code at -O2 with one.
set(TESSALY_PCH_STD
    <algorithm> <array> <atomic> <cerrno> <chrono> <climits> <cmath> <condition_variable> <cstddef> <cstdint>
    <cstdio> <cstdlib> <cstring> <deque> <filesystem> <fstream> <functional> <iterator> <limits> <list> <map>
    <memory> <mutex> <new> <optional> <set> <string> <string_view> <thread> <type_traits> <unordered_map>
    <utility> <vector>)
set(TESSALY_PCH_TEST ${TESSALY_PCH_STD} <gtest/gtest.h>)

# The targets of a folder and of every folder below it.
function(tessaly_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    tessaly_targets_below(${sub} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Gives every C++ library and program of the tree its precompiled header.
function(tessaly_precompile_headers)
  if(NOT TESSALY_PCH OR NOT TARGET GTest::gtest)
    return()
  endif()
  add_library(tessaly_pch_test OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch_donor.cpp)
  set_target_properties(tessaly_pch_test PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  target_compile_options(tessaly_pch_test PRIVATE -fPIE -Og)
  target_link_libraries(tessaly_pch_test PRIVATE GTest::gtest)
  target_precompile_headers(tessaly_pch_test PRIVATE ${TESSALY_PCH_TEST})
  # GCC 12 crashes on a precompiled header the compiler cache made in another
  # build folder (the cache key leaves the folder out), so a target that makes
  # one builds without the cache.
  set_target_properties(tessaly_pch_test PROPERTIES CXX_COMPILER_LAUNCHER "")

  tessaly_targets_below(${PROJECT_SOURCE_DIR} targets)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(NOT type STREQUAL "EXECUTABLE" OR t MATCHES "^tessaly_pch_")
      continue()
    endif()
    get_target_property(libs ${t} LINK_LIBRARIES)
    if(NOT libs MATCHES "(^|;)GTest::gtest(;|$)")
      continue()
    endif()
    set(own OFF)
    if(libs MATCHES "(^|;)(Qt6::|PkgConfig::)")
      set(own ON)
    endif()
    # Options of the target's own besides the tree's and -Og, which every
    # test program and the shared header have.
    get_target_property(opts ${t} COMPILE_OPTIONS)
    get_directory_property(tree_opts DIRECTORY ${PROJECT_SOURCE_DIR} COMPILE_OPTIONS)
    if(opts)
      list(REMOVE_ITEM opts ${tree_opts} -Og)
      if(opts)
        set(own ON)
      endif()
    endif()
    if(own)
      target_precompile_headers(${t} PRIVATE ${TESSALY_PCH_TEST})
      set_target_properties(${t} PROPERTIES CXX_COMPILER_LAUNCHER "")
    else()
      target_precompile_headers(${t} REUSE_FROM tessaly_pch_test)
    endif()
  endforeach()
endfunction()

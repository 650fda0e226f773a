# Shared compile settings and helpers for the layer libraries, tests and benchmarks.

add_library(rampart_options INTERFACE)
target_compile_options(rampart_options INTERFACE -Wall -Wextra -Wpedantic)
# Clang builds (the clang and asan presets) also check shadowing and virtual
# functions. Clang's -Wshadow lets a constructor parameter share its member's
# name, as in Vector3(float x, ...) : x(x); GCC's would flag every one of those.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  target_compile_options(rampart_options INTERFACE -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual)
endif()
if(RAMPART_WERROR)
  target_compile_options(rampart_options INTERFACE -Werror)
endif()
target_compile_definitions(rampart_options INTERFACE
  RAMPART_SOURCE_ASSET_DIR="${PROJECT_SOURCE_DIR}/assets"
  RAMPART_VERSION="${PROJECT_VERSION}")

# rampart_layer(NAME DIRS dir... DEPS target...): every source below the given
# folders as one object library. Components register themselves by name from
# static initialisers in their own source files, so executables must take every
# object file of a layer; object libraries do that, and contribute their objects
# only where they are linked directly, so nothing is linked twice.
function(rampart_layer name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS" ${ARGN})
  set(sources "")
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/src/${dir}/*.cpp")
    list(APPEND sources ${found})
  endforeach()
  if(sources)
    add_library(${name} OBJECT ${sources})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${name} PUBLIC rampart_options ${ARG_DEPS})
  else()
    # A layer with no sources yet still carries its include path and dependencies.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${name} INTERFACE rampart_options ${ARG_DEPS})
  endif()
endfunction()

# Executables name every layer they use, lowest first.
function(rampart_link_layers target)
  target_link_libraries(${target} PRIVATE ${ARGN})
endfunction()

# rampart_test_suite(NAME DIR LAYERS...): one test executable for a folder of tests.
function(rampart_test_suite name dir)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tests/${dir}/*.cpp")
  if(NOT found)
    return()
  endif()
  file(GLOB support CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tests/support/*.cpp")
  add_executable(${name} ${found} ${support})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  rampart_link_layers(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    RAMPART_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy")
endfunction()

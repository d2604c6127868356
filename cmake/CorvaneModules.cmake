# Each engine folder is one module: an object library named corvane_<module>
# built from every source file of its folder (drivers are modules of their own).
# corvane_engine gathers all modules into the one engine library, except
# those marked OUTSIDE_ENGINE (they go into a shared module of their own); a
# test links only the modules it exercises, so a module can be built and
# tested while the folders above it are still being written.
function(corvane_module name)
  cmake_parse_arguments(ARG "OUTSIDE_ENGINE" "DIR" "DEPENDS;LIBS" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR}/${name})
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  if(NOT sources)
    # A folder with headers only (or not written yet) still gives its
    # include path and dependencies to whoever links it.
    add_library(corvane_${name} INTERFACE)
    set(scope INTERFACE)
  else()
    add_library(corvane_${name} OBJECT ${sources})
    set_target_properties(corvane_${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    set(scope PUBLIC)
    if(NOT ARG_OUTSIDE_ENGINE)
      set_property(GLOBAL APPEND PROPERTY CORVANE_ENGINE_OBJECTS $<TARGET_OBJECTS:corvane_${name}>)
    endif()
  endif()
  target_include_directories(corvane_${name} ${scope} ${PROJECT_SOURCE_DIR}/src)
  foreach(dep IN LISTS ARG_DEPENDS)
    target_link_libraries(corvane_${name} ${scope} corvane_${dep})
  endforeach()
  if(ARG_LIBS)
    target_link_libraries(corvane_${name} ${scope} ${ARG_LIBS})
    if(NOT ARG_OUTSIDE_ENGINE)
      set_property(GLOBAL APPEND PROPERTY CORVANE_ENGINE_LIBS ${ARG_LIBS})
    endif()
  endif()
  set_property(GLOBAL PROPERTY CORVANE_MODULE_DEPENDS_${name} ${ARG_DEPENDS})
endfunction()

# The given modules and every module they depend on, each once. An object
# library does not hand its dependencies' objects on to whoever links it,
# so a program links the whole closure itself.
function(corvane_module_closure out)
  set(closure "")
  set(pending ${ARGN})
  while(pending)
    list(POP_FRONT pending module)
    if(NOT module IN_LIST closure)
      list(APPEND closure ${module})
      get_property(deps GLOBAL PROPERTY CORVANE_MODULE_DEPENDS_${module})
      list(APPEND pending ${deps})
    endif()
  endwhile()
  set(${out} ${closure} PARENT_SCOPE)
endfunction()

# GoogleTest and the standard headers are most of a test source's compile
# time; the test programs share one header precompiled from them (an object
# library that compiles nothing else). GCC takes a precompiled header only
# where position-independent code is set alike, and Qt asks -fPIC of the
# programs that link the paint surface, so it is built, and every test
# program compiled, with -fPIC.
function(corvane_test_precompiled_header)
  if(TARGET corvane_test_pch)
    return()
  endif()
  set(source ${CMAKE_BINARY_DIR}/corvane_test_pch.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// The test programs' precompiled header.\n")
  add_library(corvane_test_pch OBJECT ${source})
  target_link_libraries(corvane_test_pch PRIVATE GTest::gtest)
  target_compile_options(corvane_test_pch PRIVATE -fPIC)
  target_precompile_headers(corvane_test_pch PRIVATE
    <gtest/gtest.h> <algorithm> <cmath> <cstdint> <cstdio> <cstring> <filesystem> <fstream>
    <functional> <map> <memory> <optional> <set> <sstream> <string> <vector>)
endfunction()

# corvane_test(NAME name SOURCES ... MODULES m1 m2 ... [LIBS ...])
# One GoogleTest executable per subsystem, registered with CTest.
function(corvane_test)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;MODULES;LIBS" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  corvane_test_precompiled_header()
  target_compile_options(${ARG_NAME} PRIVATE -fPIC)
  target_precompile_headers(${ARG_NAME} REUSE_FROM corvane_test_pch)
  corvane_module_closure(modules ${ARG_MODULES})
  foreach(mod IN LISTS modules)
    target_link_libraries(${ARG_NAME} PRIVATE corvane_${mod})
  endforeach()
  target_link_libraries(${ARG_NAME} PRIVATE GTest::gtest GTest::gtest_main ${ARG_LIBS})
  target_compile_definitions(${ARG_NAME} PRIVATE
    CORVANE_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
  gtest_discover_tests(${ARG_NAME} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# Adds every sub-folder of the current folder that has a CMakeLists.txt
# (each tool, each subsystem's tests).
function(corvane_add_subfolders)
  file(GLOB dirs LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(dir IN LISTS dirs)
    if(IS_DIRECTORY ${dir} AND EXISTS ${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

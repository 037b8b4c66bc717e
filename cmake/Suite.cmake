# Helpers shared by every library folder.
#
# suite_library(<target> [STATIC] [LIBS <libs>...] [TEST_LIBS <libs>...] [BENCH_LIBS <libs>...])
#   builds <target> from the *.cpp files of the calling folder (a shared library unless STATIC),
#   the GoogleTest executable <target>_tests from tests/*.cpp, registered with CTest and
#   labelled <target>, and the benchmark <target>_bench from bench/*.cpp (built, not run).
function(suite_library target)
  cmake_parse_arguments(A "STATIC" "" "LIBS;TEST_LIBS;BENCH_LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    # Headers only so far.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${A_LIBS})
  else()
    if(A_STATIC)
      add_library(${target} STATIC ${srcs})
    else()
      add_library(${target} SHARED ${srcs})
    endif()
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${A_LIBS})
  endif()
  suite_tests(${target} LIBS ${target} ${A_TEST_LIBS})
  suite_bench(${target} LIBS ${target} ${A_BENCH_LIBS})
endfunction()

# suite_tests(<name> LIBS <libs>...): tests/*.cpp of the calling folder as <name>_tests.
function(suite_tests name)
  cmake_parse_arguments(A "" "" "LIBS" ${ARGN})
  file(GLOB tsrcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(NOT tsrcs)
    return()
  endif()
  add_executable(${name}_tests ${tsrcs})
  set_target_properties(${name}_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name}_tests PRIVATE ${A_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name}_tests PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${name}_tests PRIVATE
    SUITE_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
    SUITE_SHARED_TEST_DATA="${PROJECT_SOURCE_DIR}/testdata"
    SUITE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${name}_tests
    PROPERTIES LABELS ${name}
    DISCOVERY_TIMEOUT 120
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
endfunction()

# suite_bench(<name> LIBS <libs>...): bench/*.cpp of the calling folder as <name>_bench.
function(suite_bench name)
  cmake_parse_arguments(A "" "" "LIBS" ${ARGN})
  file(GLOB bsrcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/bench/*.cpp)
  if(NOT bsrcs)
    return()
  endif()
  add_executable(${name}_bench ${bsrcs})
  set_target_properties(${name}_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  target_link_libraries(${name}_bench PRIVATE ${A_LIBS} benchmark::benchmark benchmark::benchmark_main)
  target_include_directories(${name}_bench PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()

# Helpers shared by every library folder.
#
# suite_library(<target> [LIBS <libs>...])
#   builds the shared library <target> from the *.cpp files of the calling folder, the GoogleTest
#   executable <target>_tests from tests/*.cpp, registered with CTest and labelled <target>, the
#   benchmark <target>_bench from bench/*.cpp (built, not run), and a fuzz target per
#   fuzz/<name>.cpp (see suite_fuzz).
function(suite_library target)
  cmake_parse_arguments(A "" "" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${target} SHARED ${srcs})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${A_LIBS})
  suite_tests(${target} LIBS ${target})
  suite_bench(${target} LIBS ${target})
  suite_fuzz(${target} LIBS ${target})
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

# suite_fuzz(<name> LIBS <libs>...): each fuzz/<f>.cpp of the calling folder defines
# LLVMFuzzerTestOneInput and becomes <name>_fuzz_<f>, with its seeds in fuzz/corpus/<f>/.
# With SUITE_FUZZ (clang) it is a libFuzzer program; otherwise it replays the seeds and a fixed
# series of their variants, registered with CTest.
function(suite_fuzz name)
  cmake_parse_arguments(A "" "" "LIBS" ${ARGN})
  file(GLOB fsrcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/*.cpp)
  foreach(src IN LISTS fsrcs)
    get_filename_component(f ${src} NAME_WE)
    set(exe ${name}_fuzz_${f})
    add_executable(${exe} ${src})
    set_target_properties(${exe} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    target_link_libraries(${exe} PRIVATE ${A_LIBS})
    target_include_directories(${exe} PRIVATE ${PROJECT_SOURCE_DIR})
    if(SUITE_FUZZ)
      target_link_options(${exe} PRIVATE -fsanitize=fuzzer)
    else()
      target_sources(${exe} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/fuzz_replay.cpp)
      add_test(NAME ${exe}.seeds COMMAND ${exe} ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus/${f})
      set_tests_properties(${exe}.seeds PROPERTIES LABELS ${name})
    endif()
  endforeach()
endfunction()

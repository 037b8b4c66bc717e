# Helpers shared by every library folder.
#
# suite_library(<target> [SUBDIRS <dirs>...] [LIBS <libs>...])
#   builds the shared library <target> from the *.cpp files of the calling folder, the GoogleTest
#   executable <target>_tests from tests/*.cpp, registered with CTest and labelled <target>, the
#   benchmark <target>_bench from bench/*.cpp (built, not run), and a fuzz target per
#   fuzz/<name>.cpp (see suite_fuzz).
#   With SUBDIRS (a large library such as ringcore), the sources are the *.cpp files of each
#   subfolder, and each subfolder <d> has its own <target>_<d>_tests, _bench and _fuzz_ programs,
#   all labelled <target>.
#   A suite library named in LIBS that is not built yet is left out of the link.
set(SUITE_LIBRARIES platform_base platform_gdi platform_ui platform_qt platform_devices geombase
  imagekit surfwrap ringcore DrawBook moredialogs commonui plotterpanel beamplanner millplanner
  plotlink plotpipe jobxfer toolroutes polybool rastertrace formatreader itemcore2005 CACHE INTERNAL "")

function(suite_existing_libs out)
  set(libs)
  foreach(l IN LISTS ARGN)
    if(l IN_LIST SUITE_LIBRARIES AND NOT TARGET ${l})
      continue()
    endif()
    list(APPEND libs ${l})
  endforeach()
  set(${out} ${libs} PARENT_SCOPE)
endfunction()

function(suite_library target)
  cmake_parse_arguments(A "" "" "SUBDIRS;LIBS" ${ARGN})
  suite_existing_libs(libs ${A_LIBS})
  set(srcs)
  if(A_SUBDIRS)
    foreach(d IN LISTS A_SUBDIRS)
      file(GLOB dsrcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp)
      list(APPEND srcs ${dsrcs})
    endforeach()
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(NOT srcs)
    return()
  endif()
  add_library(${target} SHARED ${srcs})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${libs})
  if(A_SUBDIRS)
    foreach(d IN LISTS A_SUBDIRS)
      suite_tests(${target}_${d} DIR ${CMAKE_CURRENT_SOURCE_DIR}/${d} LABEL ${target} LIBS ${target})
      suite_bench(${target}_${d} DIR ${CMAKE_CURRENT_SOURCE_DIR}/${d} LIBS ${target})
      suite_fuzz(${target}_${d} DIR ${CMAKE_CURRENT_SOURCE_DIR}/${d} LABEL ${target} LIBS ${target})
    endforeach()
  else()
    suite_tests(${target} LIBS ${target})
    suite_bench(${target} LIBS ${target})
    suite_fuzz(${target} LIBS ${target})
  endif()
endfunction()

# The folder of the calling CMakeLists.txt and the name as defaults of DIR and LABEL.
macro(suite_default_dir_label)
  if(NOT A_DIR)
    set(A_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  if(NOT A_LABEL)
    set(A_LABEL ${name})
  endif()
endmacro()

# suite_tests(<name> [DIR <dir>] [LABEL <label>] LIBS <libs>...): tests/*.cpp of <dir> (the
# calling folder by default) as <name>_tests, labelled <label> (default <name>).
function(suite_tests name)
  cmake_parse_arguments(A "" "DIR;LABEL" "LIBS" ${ARGN})
  suite_default_dir_label()
  file(GLOB tsrcs CONFIGURE_DEPENDS ${A_DIR}/tests/*.cpp)
  if(NOT tsrcs)
    return()
  endif()
  add_executable(${name}_tests ${tsrcs})
  set_target_properties(${name}_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name}_tests PRIVATE ${A_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name}_tests PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${name}_tests PRIVATE
    SUITE_TEST_DATA="${A_DIR}/tests/data"
    SUITE_SHARED_TEST_DATA="${PROJECT_SOURCE_DIR}/testdata"
    SUITE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${name}_tests
    PROPERTIES LABELS ${A_LABEL} ENVIRONMENT SUITE_RUNTIME_DIR=private
    DISCOVERY_TIMEOUT 120
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
endfunction()

# suite_bench(<name> [DIR <dir>] LIBS <libs>...): bench/*.cpp of <dir> as <name>_bench.
function(suite_bench name)
  cmake_parse_arguments(A "" "DIR" "LIBS" ${ARGN})
  suite_default_dir_label()
  file(GLOB bsrcs CONFIGURE_DEPENDS ${A_DIR}/bench/*.cpp)
  if(NOT bsrcs)
    return()
  endif()
  add_executable(${name}_bench ${bsrcs})
  set_target_properties(${name}_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  target_link_libraries(${name}_bench PRIVATE ${A_LIBS} benchmark::benchmark benchmark::benchmark_main)
  target_include_directories(${name}_bench PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()

# suite_fuzz(<name> [DIR <dir>] [LABEL <label>] LIBS <libs>...): each fuzz/<f>.cpp of <dir> defines
# LLVMFuzzerTestOneInput and becomes <name>_fuzz_<f>, with its seeds in fuzz/corpus/<f>/.
# With SUITE_FUZZ (clang) it is a libFuzzer program; otherwise it replays the seeds and a fixed
# series of their variants, registered with CTest.
function(suite_fuzz name)
  cmake_parse_arguments(A "" "DIR;LABEL" "LIBS" ${ARGN})
  suite_default_dir_label()
  file(GLOB fsrcs CONFIGURE_DEPENDS ${A_DIR}/fuzz/*.cpp)
  foreach(src IN LISTS fsrcs)
    get_filename_component(f ${src} NAME_WE)
    set(exe ${name}_fuzz_${f})
    add_executable(${exe} ${src})
    set_target_properties(${exe} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    target_link_libraries(${exe} PRIVATE ${A_LIBS})
    target_include_directories(${exe} PRIVATE ${PROJECT_SOURCE_DIR})
    if(SUITE_FUZZ)
      target_link_options(${exe} PRIVATE -fsanitize=fuzzer)
      # scripts/fuzz reads this list: one line "<target> <seed folder>" per fuzz target.
      file(APPEND ${CMAKE_BINARY_DIR}/fuzz-targets.txt "${exe} ${A_DIR}/fuzz/corpus/${f}\n")
    else()
      target_sources(${exe} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/fuzz_replay.cpp)
      add_test(NAME ${exe}.seeds COMMAND ${exe} ${A_DIR}/fuzz/corpus/${f})
      set_tests_properties(${exe}.seeds PROPERTIES LABELS ${A_LABEL})
    endif()
  endforeach()
endfunction()

# Source layout: every folder's *.cpp belong to its library, except *_test.cpp (the folder's
# test executable), *_fuzz.cpp (fuzz targets) and anything under a "testdata" folder.

function(client_sources out)
  set(result)
  foreach(dir ${ARGN})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    foreach(f ${found})
      if(NOT f MATCHES "_(test|fuzz)\\.cpp$" AND NOT f MATCHES "/testdata/")
        list(APPEND result ${f})
      endif()
    endforeach()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

function(client_add_library name)
  client_sources(srcs ${ARGN})
  if(NOT srcs)
    set(srcs ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
endfunction()

# One test executable per top-level folder, registered with CTest.
function(client_add_tests dir lib)
  file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*_test.cpp)
  if(NOT tests)
    return()
  endif()
  set(exe ${dir}_tests)
  add_executable(${exe} ${tests} ${CMAKE_SOURCE_DIR}/cmake/test_main.cpp)
  target_link_libraries(${exe} PRIVATE ${lib} GTest::gtest GTest::gmock ${CLIENT_TEST_LIBS_${dir}})
  target_compile_definitions(${exe} PRIVATE CLIENT_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  # Shuffled on every run: a test that needs another to run before it fails here (the seed is printed).
  add_test(NAME ${exe} COMMAND ${exe} --gtest_shuffle WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(${exe} PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1;UBSAN_OPTIONS=print_stacktrace=1")
endfunction()

# Fuzz targets (*_fuzz.cpp defining LLVMFuzzerTestOneInput). Under GCC they are linked with a
# replay driver and run over their seed corpus fuzz/corpus/<target>/ as a CTest test; with
# CLIENT_LIBFUZZER on clang they are real libFuzzer binaries (see scripts/fuzz).
function(client_add_fuzzers)
  file(GLOB_RECURSE fuzzers CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/engine/*_fuzz.cpp ${CMAKE_SOURCE_DIR}/core/*_fuzz.cpp
       ${CMAKE_SOURCE_DIR}/data/*_fuzz.cpp ${CMAKE_SOURCE_DIR}/net/*_fuzz.cpp
       ${CMAKE_SOURCE_DIR}/player/*_fuzz.cpp ${CMAKE_SOURCE_DIR}/assets/*_fuzz.cpp
       ${CMAKE_SOURCE_DIR}/publish/*_fuzz.cpp)
  foreach(f ${fuzzers})
    get_filename_component(base ${f} NAME_WE)
    set(exe fuzz_${base})
    if(CLIENT_LIBFUZZER)
      add_executable(${exe} ${f})
      target_compile_options(${exe} PRIVATE -fsanitize=fuzzer)
      target_link_options(${exe} PRIVATE -fsanitize=fuzzer)
    else()
      add_executable(${exe} ${f} ${CMAKE_SOURCE_DIR}/fuzz/replay_main.cpp)
      add_test(NAME ${exe} COMMAND ${exe} ${CMAKE_SOURCE_DIR}/fuzz/corpus/${base})
    endif()
    target_link_libraries(${exe} PRIVATE game)
  endforeach()
endfunction()

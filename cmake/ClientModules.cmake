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

# With CLIENT_UNITY_TESTS the test programs compile in batches (a unity build) even where the
# libraries do not (a Release build whose libraries are compiled file by file, as scripts/run
# builds them: its test programs then cost a third of their work).
option(CLIENT_UNITY_TESTS "Compile the test programs in batches even when the libraries are not" OFF)
function(client_unity_tests exe)
  if(CLIENT_UNITY_TESTS)
    set_target_properties(${exe} PROPERTIES UNITY_BUILD ON)
  endif()
endfunction()

function(client_add_library name)
  client_sources(srcs ${ARGN})
  if(NOT srcs)
    set(srcs ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  client_sectioned_code(${name})
endfunction()

# Every function and datum in a section of its own, so that the linker can lay out the functions a
# run executes together (see app/CMakeLists.txt) and drop what nothing refers to.
function(client_sectioned_code name)
  target_compile_options(${name} PRIVATE -ffunction-sections -fdata-sections)
endfunction()

# One test executable per top-level folder, made of every *_test.cpp under it, registered with
# CTest. It links `lib` (engine or game) and the folder's CLIENT_TEST_LIBS_<dir>, or, with
# CLIENT_SHARED_TEST_LIB, the shared test library (which holds the engine, the game and the local
# server) and the folder's other libraries.
function(client_add_tests dir lib)
  file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*_test.cpp)
  if(NOT tests)
    return()
  endif()
  set(exe ${dir}_tests)
  add_executable(${exe} ${tests} ${CMAKE_SOURCE_DIR}/cmake/test_main.cpp)
  client_unity_tests(${exe})
  set(libs ${CLIENT_TEST_LIBS_${dir}})
  if(CLIENT_SHARED_TEST_LIB)
    list(REMOVE_ITEM libs server_lib)
    set(lib client_test_lib)
  endif()
  target_link_libraries(${exe} PRIVATE ${lib} GTest::gtest GTest::gmock ${libs})
  # As in the client, every object of the game library (or of the engine, for the engine's own
  # tests) goes in: components and records register themselves by name from source files nothing
  # else references.
  if(lib STREQUAL "game")
    target_link_options(${exe} PRIVATE "LINKER:--whole-archive" "$<TARGET_FILE:game>" "$<TARGET_FILE:engine>"
                        "LINKER:--no-whole-archive")
  elseif(lib STREQUAL "engine")
    target_link_options(${exe} PRIVATE "LINKER:--whole-archive" "$<TARGET_FILE:engine>" "LINKER:--no-whole-archive")
  endif()
  target_compile_definitions(${exe} PRIVATE CLIENT_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  client_register_tests(${exe} ${dir})
  set(CLIENT_TEST_NAMES_${dir} ${CLIENT_TEST_NAMES_${dir}} PARENT_SCOPE)
endfunction()

# Registers a test program with CTest, shuffled on every run: a test that needs another to run
# before it fails here (the seed is printed). A large program runs as CLIENT_TEST_SHARDS_<dir>
# CTest tests, each one shard of its tests (GoogleTest's own sharding: every test in exactly one
# shard), so that ctest runs them side by side and no single program holds up the end of the run.
# CLIENT_TEST_COST_<dir> tells ctest to start the slow ones first on a run with no timings of its
# own yet. Sets CLIENT_TEST_NAMES_<dir> to the CTest names, for properties set by the caller.
function(client_register_tests exe dir)
  set(shards 1)
  if(CLIENT_TEST_SHARDS_${dir})
    set(shards ${CLIENT_TEST_SHARDS_${dir}})
  endif()
  set(env "ASAN_OPTIONS=detect_leaks=1;UBSAN_OPTIONS=print_stacktrace=1")
  if(shards EQUAL 1)
    add_test(NAME ${exe} COMMAND ${exe} --gtest_shuffle WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
    set_tests_properties(${exe} PROPERTIES ENVIRONMENT "${env}")
    set(names ${exe})
  else()
    set(names)
    math(EXPR last "${shards} - 1")
    foreach(i RANGE ${last})
      add_test(NAME ${exe}_${i} COMMAND ${exe} --gtest_shuffle WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
      set_tests_properties(${exe}_${i} PROPERTIES
        ENVIRONMENT "${env};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${i}")
      list(APPEND names ${exe}_${i})
    endforeach()
  endif()
  if(CLIENT_TEST_COST_${dir})
    set_tests_properties(${names} PROPERTIES COST ${CLIENT_TEST_COST_${dir}})
  endif()
  set(CLIENT_TEST_NAMES_${dir} ${names} PARENT_SCOPE)
endfunction()

# Fuzz targets (*_fuzz.cpp defining LLVMFuzzerTestOneInput). Under GCC they all go into one
# replay program, each under its own entry name, and each is run over its seed corpus
# fuzz/corpus/<target>/ as its own CTest test (one link instead of one per target); with
# CLIENT_LIBFUZZER on clang they are real libFuzzer binaries, one per target (see scripts/fuzz).
function(client_add_fuzzers)
  file(GLOB_RECURSE fuzzers CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/engine/*_fuzz.cpp ${CMAKE_SOURCE_DIR}/core/*_fuzz.cpp
       ${CMAKE_SOURCE_DIR}/data/*_fuzz.cpp ${CMAKE_SOURCE_DIR}/net/*_fuzz.cpp
       ${CMAKE_SOURCE_DIR}/player/*_fuzz.cpp ${CMAKE_SOURCE_DIR}/assets/*_fuzz.cpp
       ${CMAKE_SOURCE_DIR}/publish/*_fuzz.cpp)
  list(SORT fuzzers)
  if(CLIENT_LIBFUZZER)
    foreach(f ${fuzzers})
      get_filename_component(base ${f} NAME_WE)
      set(exe fuzz_${base})
      add_executable(${exe} ${f})
      target_compile_options(${exe} PRIVATE -fsanitize=fuzzer)
      target_link_options(${exe} PRIVATE -fsanitize=fuzzer)
      target_link_libraries(${exe} PRIVATE game)
    endforeach()
    return()
  endif()
  if(NOT fuzzers)
    return()
  endif()
  set(declarations "")
  set(entries "")
  foreach(f ${fuzzers})
    get_filename_component(base ${f} NAME_WE)
    set_source_files_properties(${f} PROPERTIES COMPILE_DEFINITIONS "LLVMFuzzerTestOneInput=ClientFuzzEntry_${base}")
    string(APPEND declarations "extern \"C\" int ClientFuzzEntry_${base}(const uint8_t* data, size_t size);\n")
    string(APPEND entries "    {\"${base}\", &ClientFuzzEntry_${base}},\n")
  endforeach()
  set(table ${CMAKE_BINARY_DIR}/fuzz_targets.inc)
  file(CONFIGURE OUTPUT ${table} CONTENT "${declarations}\nconstexpr FuzzTarget kFuzzTargets[] = {\n${entries}};\n")
  add_executable(fuzz_replay ${fuzzers} ${CMAKE_SOURCE_DIR}/fuzz/replay_main.cpp)
  target_compile_definitions(fuzz_replay PRIVATE CLIENT_FUZZ_TARGETS="${table}")
  if(CLIENT_SHARED_TEST_LIB)
    target_link_libraries(fuzz_replay PRIVATE client_test_lib)
  else()
    target_link_libraries(fuzz_replay PRIVATE game)
  endif()
  foreach(f ${fuzzers})
    get_filename_component(base ${f} NAME_WE)
    add_test(NAME fuzz_${base} COMMAND fuzz_replay ${base} ${CMAKE_SOURCE_DIR}/fuzz/corpus/${base})
  endforeach()
endfunction()

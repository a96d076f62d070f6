# How the build links: with lld when it is installed, with a link job pool sized to the memory of
# the machine, and (optionally) the test programs through one shared library.

# lld links the large programs two to three times faster than ld.bfd, with less memory.
find_program(CLIENT_LLD ld.lld)
option(CLIENT_USE_LLD "Link with lld when it is installed" ON)
if(CLIENT_USE_LLD AND CLIENT_LLD)
  add_link_options(-fuse-ld=lld)
  # The compiler puts each file's start-up code in .text.startup and its cold paths in
  # .text.unlikely; kept apart, the start-up code of every file sits together instead of one piece
  # in each file's text. The kernel maps 64 KB of a program's text around every first touch, so
  # scattered start-up code alone made most of the program's text resident.
  add_link_options(LINKER:-z,keep-text-section-prefix)
endif()

# In a sanitizer build every test program holds the whole game with its line tables (about 1 GB
# a program, 2.7 to 3.4 GB of memory a link). With CLIENT_SHARED_TEST_LIB they all link one
# shared library of the same (position-independent) objects instead: one large link a build, and
# a tenth of the disk. scripts/test builds the sanitizer run this way; the programs that ship and
# the Release tests always link the static libraries.
option(CLIENT_SHARED_TEST_LIB "Test programs link one shared library of the engine, the game and the local server" OFF)
if(CLIENT_SHARED_TEST_LIB AND CLIENT_TESTS)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  # Calls inside the library bind locally, as in the static programs.
  add_compile_options(-fno-semantic-interposition)
endif()

# A program link takes up to about 3.5 GB in a sanitizer build (the shared test library, the
# client and the tools each hold the whole game with its line tables) and about 1.5 GB
# otherwise. The pool gets what memory is left once every core compiles (about 1 GB each for the
# largest sanitizer units), and at least two links, so a parallel build on a machine with many
# cores and little memory per core never runs out, and the links of a many-core machine do not
# queue behind one another. CLIENT_LINK_JOBS overrides it.
set(CLIENT_LINK_JOBS "" CACHE STRING "How many programs the Ninja build links at once (empty: from the machine's memory)")
if(CLIENT_LINK_JOBS)
  set(client_link_jobs ${CLIENT_LINK_JOBS})
else()
  cmake_host_system_information(RESULT client_memory_mb QUERY TOTAL_PHYSICAL_MEMORY)
  cmake_host_system_information(RESULT client_cores QUERY NUMBER_OF_LOGICAL_CORES)
  if(CLIENT_SANITIZE)
    set(client_link_mb 3584)
  else()
    set(client_link_mb 1536)
  endif()
  math(EXPR client_link_jobs "(${client_memory_mb} - ${client_cores} * 1024) / ${client_link_mb}")
  if(client_link_jobs LESS 2)
    set(client_link_jobs 2)
  elseif(client_link_jobs GREATER client_cores)
    set(client_link_jobs ${client_cores})
  endif()
  message(STATUS "Linking ${client_link_jobs} programs at once (${client_memory_mb} MB, ${client_cores} cores)")
endif()
set_property(GLOBAL APPEND PROPERTY JOB_POOLS client_link=${client_link_jobs})
set(CMAKE_JOB_POOL_LINK client_link)

# Thin archives: a static library only names its objects instead of copying them, which halves
# what a sanitizer build keeps on disk (its game library alone is over 2 GB of objects).
set(CMAKE_C_ARCHIVE_CREATE "<CMAKE_AR> qcT <TARGET> <LINK_FLAGS> <OBJECTS>")
set(CMAKE_CXX_ARCHIVE_CREATE "<CMAKE_AR> qcT <TARGET> <LINK_FLAGS> <OBJECTS>")
set(CMAKE_C_ARCHIVE_APPEND "<CMAKE_AR> qT <TARGET> <LINK_FLAGS> <OBJECTS>")
set(CMAKE_CXX_ARCHIVE_APPEND "<CMAKE_AR> qT <TARGET> <LINK_FLAGS> <OBJECTS>")

# Unity builds (CMAKE_UNITY_BUILD=ON, as scripts/test builds both its runs, the sanitizer one with
# the fuzz targets): each batch of eight sources compiles as one unit, so the heavy headers are read
# and their inline code emitted once a batch instead of once a file, about a third of the work. The
# sources listed in cmake/unity-skip.txt keep a unit of their own: helpers of their own file
# share a name (and a signature) with another file's. The Release build that ships (scripts/run,
# build/release) compiles every file of its libraries on its own, so a file that only compiles inside
# its batch still fails there; its test programs are batched (CLIENT_UNITY_TESTS).
function(client_unity_skips)
  if(NOT CMAKE_UNITY_BUILD AND NOT CLIENT_UNITY_TESTS)
    return()
  endif()
  file(STRINGS ${CMAKE_SOURCE_DIR}/cmake/unity-skip.txt skips REGEX "^[^#]")
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/unity-skip.txt)
  list(TRANSFORM skips PREPEND ${CMAKE_SOURCE_DIR}/)
  set(dirs ${CMAKE_SOURCE_DIR})
  foreach(sub app server content)
    if(EXISTS ${CMAKE_SOURCE_DIR}/${sub}/CMakeLists.txt)
      list(APPEND dirs ${CMAKE_SOURCE_DIR}/${sub})
    endif()
  endforeach()
  if(CLIENT_BENCH)
    list(APPEND dirs ${CMAKE_SOURCE_DIR}/bench)
  endif()
  if(skips)
    set_source_files_properties(${skips} DIRECTORY ${dirs} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
endfunction()

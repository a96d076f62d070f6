# How the build links: with lld when it is installed, with a link job pool sized to the memory of
# the machine, and (optionally) the test programs through one shared library.

# lld links the large programs two to three times faster than ld.bfd, with less memory.
find_program(CLIENT_LLD ld.lld)
option(CLIENT_USE_LLD "Link with lld when it is installed" ON)
if(CLIENT_USE_LLD AND CLIENT_LLD)
  add_link_options(-fuse-ld=lld)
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

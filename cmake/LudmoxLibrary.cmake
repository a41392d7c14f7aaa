# One static library per folder: every .cpp under it that is not a test or a benchmark, plus
# the Qt resource files it holds (data window definitions). Tests (*_test.cpp) of the folder
# form one GoogleTest binary; benchmarks (*_bench.cpp) one Google Benchmark binary.
set(LUDMOX_LIBRARIES "" CACHE INTERNAL "")
# Include folders relative to the source root, in search order.
set(LUDMOX_INCLUDE_DIRS "." "runtime")

function(ludmox_library name dir)
  set(deps ${ARGN})
  file(GLOB_RECURSE all_cpp CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp")
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h")
  file(GLOB_RECURSE qrcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.qrc")
  set(sources "")
  set(tests "")
  set(benches "")
  set(fixtures "")
  foreach(f IN LISTS all_cpp)
    file(RELATIVE_PATH rel "${CMAKE_CURRENT_SOURCE_DIR}/${dir}" "${f}")
    if(f MATCHES "_test\\.cpp$")
      list(APPEND tests ${f})
    elseif(f MATCHES "_bench\\.cpp$")
      list(APPEND benches ${f})
    elseif(rel MATCHES "(^|/)testing/")
      # A folder's test support goes into its test and benchmark programs, never the product.
      list(APPEND fixtures ${f})
    elseif(f MATCHES "_main\\.cpp$")
      # entry points (test main) are built by their own targets
    else()
      list(APPEND sources ${f})
    endif()
  endforeach()

  if(qrcs)
    # Resources live in an OBJECT library so their static initialisers are always linked.
    add_library(${name}_resources OBJECT ${qrcs})
    target_link_libraries(${name}_resources PRIVATE Qt6::Core)
  endif()
  # Runtime layers are static libraries (no cycles). The deliverables reach each other only by
  # name and register their classes through static objects, so they are OBJECT libraries: every
  # object is linked, none is dropped for being unreferenced.
  if(name MATCHES "^rt_")
    add_library(${name} STATIC ${sources} ${headers})
  else()
    add_library(${name} OBJECT ${sources} ${headers})
  endif()
  # Runtime headers are included as "core/value.h", the rest as "gridex/uo_dw.h".
  foreach(include_dir IN LISTS LUDMOX_INCLUDE_DIRS)
    get_filename_component(include_dir "${CMAKE_SOURCE_DIR}/${include_dir}" ABSOLUTE)
    target_include_directories(${name} PUBLIC "${include_dir}")
  endforeach()
  target_link_libraries(${name} PUBLIC ${deps})
  if(qrcs)
    target_link_libraries(${name} PUBLIC ${name}_resources $<TARGET_OBJECTS:${name}_resources>)
  endif()
  set(LUDMOX_LIBRARIES ${LUDMOX_LIBRARIES} ${name} CACHE INTERNAL "")
  set_property(GLOBAL PROPERTY ${name}_DIR "${dir}")
  set_property(GLOBAL PROPERTY ${name}_DEPS "${deps}")

  set_property(GLOBAL PROPERTY ${name}_FIXTURES "${fixtures}")
  set_property(GLOBAL PROPERTY ${name}_TESTS "${tests}")
  set_property(GLOBAL PROPERTY ${name}_BENCHES "${benches}")
endfunction()

# Every deliverable (and through them the runtime) goes into an executable; test fixtures only
# into test binaries.
function(ludmox_link_all target)
  foreach(lib IN LISTS LUDMOX_LIBRARIES)
    if(NOT lib STREQUAL "rt_testing")
      target_link_libraries(${target} PRIVATE ${lib})
    endif()
  endforeach()
endfunction()

# Runtime layers' tests link only what they build on; a deliverable's tests link everything,
# as the program does.
function(ludmox_link_for_tests target name)
  if(name MATCHES "^rt_")
    target_link_libraries(${target} PRIVATE ${name})
  else()
    ludmox_link_all(${target})
  endif()
  # The fixtures build on the windowing layer, so the layers below it test without them.
  if(TARGET rt_testing AND NOT name MATCHES "^rt_(core|db|dw|report)$")
    target_link_libraries(${target} PRIVATE rt_testing)
  endif()
  # The server's client library itself, for the fixture that traces what a connection sends.
  target_link_libraries(${target} PRIVATE Qt6::Test PkgConfig::PQ)
endfunction()

# How many tests one process runs when a library's tests run together (cmake/TestSelection.cmake):
# enough that starting the process costs little beside them, few enough that ctest has shares to
# spread over the cores as they come free, a long share and a short one side by side.
set(LUDMOX_TESTS_PER_SHARE 20 CACHE STRING "Tests one process runs in a run of the whole suite or by label")

# A library's GoogleTest program as ctest tests labelled with the library's name. A run that
# picks tests by name sees one ctest test per GoogleTest test, named as GoogleTest names it
# (Suite.Name); any other run sees the library's tests shared among processes of about
# LUDMOX_TESTS_PER_SHARE tests each (GoogleTest's own sharding: every test in exactly one share),
# named "<program> <share>/<shares>".
# A share prints only what fails: each failed test's messages and a [  FAILED  ] line naming
# it; a test still running after 120 seconds (the time limit a test has on its own) ends the
# share, named (runtime/testing/test_main.cpp).
function(ludmox_discover_tests target label)
  get_property(before DIRECTORY PROPERTY TEST_INCLUDE_FILES)
  gtest_discover_tests(${target}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120 LABELS ${label}
    DISCOVERY_TIMEOUT 60)
  # gtest_discover_tests adds a file that declares each test; it is read from ours instead.
  get_property(each_test_file DIRECTORY PROPERTY TEST_INCLUDE_FILES)
  if(before)
    list(REMOVE_ITEM each_test_file ${before})
  endif()
  set_property(DIRECTORY PROPERTY TEST_INCLUDE_FILES ${before})
  string(REPLACE "_include.cmake" "_tests.cmake" tests_file "${each_test_file}")
  set(file "${CMAKE_CURRENT_BINARY_DIR}/${target}_ctest.cmake")
  file(GENERATE OUTPUT "${file}" CONTENT "set(LUDMOX_FAILED_LOG \"${CMAKE_BINARY_DIR}/Testing/Temporary/LastTestsFailed.log\")
include(\"${CMAKE_SOURCE_DIR}/cmake/TestSelection.cmake\")
if(LUDMOX_EACH_TEST)
  include(\"${each_test_file}\")
else()
  set(shares 1)
  if(EXISTS \"${tests_file}\")
    file(READ \"${tests_file}\" tests)
    string(REGEX MATCHALL \"(^|\\n)add_test\" tests \"\${tests}\")
    list(LENGTH tests count)
    if(count GREATER ${LUDMOX_TESTS_PER_SHARE})
      math(EXPR shares \"(\${count} + ${LUDMOX_TESTS_PER_SHARE} - 1) / ${LUDMOX_TESTS_PER_SHARE}\")
    endif()
  endif()
  math(EXPR last \"\${shares} - 1\")
  foreach(share RANGE \${last})
    math(EXPR number \"\${share} + 1\")
    add_test(\"${target} \${number}/\${shares}\" \"$<TARGET_FILE:${target}>\")
    set_tests_properties(\"${target} \${number}/\${shares}\" PROPERTIES
      ENVIRONMENT \"QT_QPA_PLATFORM=offscreen;GTEST_TOTAL_SHARDS=\${shares};GTEST_SHARD_INDEX=\${share};GTEST_BRIEF=1;LUDMOX_TEST_TIME_LIMIT=120\"
      WORKING_DIRECTORY \"${CMAKE_CURRENT_BINARY_DIR}\" TIMEOUT 600 LABELS ${label})
  endforeach()
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${file}")
endfunction()

# Notes a GoogleTest program for ./test, which builds only the programs a run picks tests from:
# its tests are known to ctest once it is built, so a program is also built whenever one of its
# tests' sources is newer than it (a test added there is not listed yet).
set_property(GLOBAL PROPERTY LUDMOX_TEST_PROGRAMS "")
function(ludmox_note_test_program target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  set(tests "")
  foreach(source IN LISTS sources)
    if(source MATCHES "_test\\.cpp$")
      get_filename_component(source "${source}" ABSOLUTE BASE_DIR "${dir}")
      list(APPEND tests "${source}")
    endif()
  endforeach()
  set_property(GLOBAL APPEND_STRING PROPERTY LUDMOX_TEST_PROGRAMS "$<TARGET_FILE:${target}>\t${tests}\n")
endfunction()

# Writes the programs noted (the program's file, a tab, its tests' sources) for ./test.
function(ludmox_write_test_programs file)
  get_property(programs GLOBAL PROPERTY LUDMOX_TEST_PROGRAMS)
  file(GENERATE OUTPUT "${file}" CONTENT "${programs}")
endfunction()

# Test and benchmark binaries, made once every library is known.
function(ludmox_add_test_binaries)
  foreach(name IN LISTS LUDMOX_LIBRARIES)
    get_property(tests GLOBAL PROPERTY ${name}_TESTS)
    get_property(benches GLOBAL PROPERTY ${name}_BENCHES)
    get_property(fixtures GLOBAL PROPERTY ${name}_FIXTURES)
    if(tests)
      add_executable(${name}_tests ${tests} ${fixtures})
      ludmox_link_for_tests(${name}_tests ${name})
      target_link_libraries(${name}_tests PRIVATE rt_testing_main GTest::gtest GTest::gmock)
      # A deliverable's tests read the shipped files from the program folder beside them.
      if(TARGET ludmox_program_folder AND NOT name MATCHES "^rt_")
        add_dependencies(${name}_tests ludmox_program_folder)
      endif()
      ludmox_discover_tests(${name}_tests ${name})
      ludmox_note_test_program(${name}_tests)
    endif()
    if(benches AND benchmark_FOUND)
      add_executable(${name}_bench ${benches} ${fixtures})
      ludmox_link_for_tests(${name}_bench ${name})
      target_link_libraries(${name}_bench PRIVATE rt_bench_main benchmark::benchmark)
      # Run once with small sizes so CI proves the benchmarks still start and finish.
      add_test(NAME ${name}_bench_smoke
        COMMAND ${name}_bench --benchmark_min_time=0.01)
      set_tests_properties(${name}_bench_smoke PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LUDMOX_BENCH_SMOKE=1" LABELS bench TIMEOUT 300)
    endif()
  endforeach()
endfunction()

# Writes what the layering check (tools/layering) reads: the include folders and, for every
# library, its folder, the libraries it builds on and what its tests may include besides: a
# deliverable's tests link everything ("*"); a runtime layer's tests may include the fixtures
# (the header-only ones serve every layer; the linker holds them to the rest).
function(ludmox_write_layering file)
  set(text "root\t${CMAKE_SOURCE_DIR}\n")
  foreach(include_dir IN LISTS LUDMOX_INCLUDE_DIRS)
    string(APPEND text "include\t${include_dir}\n")
  endforeach()
  foreach(name IN LISTS LUDMOX_LIBRARIES)
    get_property(dir GLOBAL PROPERTY ${name}_DIR)
    get_property(deps GLOBAL PROPERTY ${name}_DEPS)
    set(uses "")
    foreach(dep IN LISTS deps)
      if(dep IN_LIST LUDMOX_LIBRARIES)
        list(APPEND uses ${dep})
      endif()
    endforeach()
    list(JOIN uses " " uses)
    if(NOT name MATCHES "^rt_")
      set(tests_use "*")
    elseif(TARGET rt_testing)
      set(tests_use "rt_testing")
    else()
      set(tests_use "")
    endif()
    string(APPEND text "library\t${name}\t${dir}\t${uses}\t${tests_use}\n")
  endforeach()
  file(WRITE "${file}" "${text}")
endfunction()

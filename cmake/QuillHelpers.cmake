# Small helpers shared by every folder of the tree.

# Adds every folder below DIR that has its own CMakeLists.txt (the first one found on each branch,
# or DIR itself if it has one), so a new folder of tests, tools or benchmarks needs no edit elsewhere.
function(quill_add_subdirs dir)
  if(EXISTS ${dir}/CMakeLists.txt AND NOT dir STREQUAL CMAKE_CURRENT_SOURCE_DIR)
    add_subdirectory(${dir})
    return()
  endif()
  file(GLOB children LIST_DIRECTORIES true ${dir}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${child})
      quill_add_subdirs(${child})
    endif()
  endforeach()
endfunction()

# Collects the sources of a library from folders (recursively), so adding a file needs no CMake edit.
function(quill_glob_sources out)
  set(result)
  foreach(dir ${ARGN})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c ${dir}/*.h)
    list(APPEND result ${found})
  endforeach()
  list(SORT result)
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# quill_add_test(NAME <exe> SOURCES <files...> LIBS <targets...> [THREADS] [STANDALONE] [LABELS <labels...>]
#                [ENVIRONMENT <VAR=value...>])
# One GoogleTest executable registered with CTest. THREADS marks tests that also run under TSan.
# STANDALONE leaves out the shared test support (which links the engine): for a test that reaches
# the game only through a shared library holding its own copy. ENVIRONMENT adds variables to the
# tests' environment (ASAN_OPTIONS, say); the executable then runs as one CTest test of its name,
# since the per-case discovery cannot carry a list of variables.
function(quill_add_test)
  cmake_parse_arguments(T "THREADS;STANDALONE" "NAME" "SOURCES;LIBS;LABELS;ENVIRONMENT" ${ARGN})
  if(QUILL_SANITIZE STREQUAL "fuzzer")
    return()
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  if(T_STANDALONE)
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  else()
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} quill_test_support GTest::gtest GTest::gmock)
  endif()
  set(labels ${T_LABELS})
  if(T_THREADS)
    list(APPEND labels threads)
    set_property(GLOBAL APPEND PROPERTY QUILL_THREAD_TESTS ${T_NAME})
  endif()
  set_property(GLOBAL APPEND PROPERTY QUILL_ALL_TESTS ${T_NAME})
  if(T_ENVIRONMENT)
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "QUILL_SOURCE_DIR=${CMAKE_SOURCE_DIR};${T_ENVIRONMENT}")
    if(labels)
      set_tests_properties(${T_NAME} PROPERTIES LABELS "${labels}")
    endif()
    return()
  endif()
  set(properties ENVIRONMENT "QUILL_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  if(labels)
    string(REPLACE ";" "\\;" labels "${labels}")
    list(APPEND properties LABELS "${labels}")
  endif()
  gtest_discover_tests(${T_NAME} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()

# quill_add_fuzzer(NAME <exe> SOURCES <files...> LIBS <targets...> [CORPUS <dir>])
# A libFuzzer target; only built in the "fuzzer" configuration.
function(quill_add_fuzzer)
  cmake_parse_arguments(F "" "NAME;CORPUS" "SOURCES;LIBS" ${ARGN})
  if(NOT QUILL_SANITIZE STREQUAL "fuzzer")
    return()
  endif()
  add_executable(${F_NAME} ${F_SOURCES})
  target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
  target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  set_property(GLOBAL APPEND PROPERTY QUILL_FUZZERS ${F_NAME})
  if(F_CORPUS)
    set_property(TARGET ${F_NAME} PROPERTY QUILL_CORPUS ${F_CORPUS})
  endif()
endfunction()

# Targets that build only what one configuration runs: tsan_tests and fuzz_targets.
function(quill_finish_aggregate_targets)
  get_property(thread_tests GLOBAL PROPERTY QUILL_THREAD_TESTS)
  add_custom_target(tsan_tests)
  if(thread_tests)
    add_dependencies(tsan_tests ${thread_tests})
  endif()
  get_property(fuzzers GLOBAL PROPERTY QUILL_FUZZERS)
  add_custom_target(fuzz_targets)
  if(fuzzers)
    add_dependencies(fuzz_targets ${fuzzers})
    set(list_file ${CMAKE_BINARY_DIR}/fuzzers.txt)
    set(lines "")
    foreach(f ${fuzzers})
      get_property(corpus TARGET ${f} PROPERTY QUILL_CORPUS)
      string(APPEND lines "$<TARGET_FILE:${f}> ${corpus}\n")
    endforeach()
    file(GENERATE OUTPUT ${list_file} CONTENT "${lines}")
  endif()
endfunction()

# ---- Benchmarks ---------------------------------------------------------------------------------
# A release ships built as Release (-O3, no assertions), so that is what the benchmarks measure,
# whatever the tree's own build type (RelWithDebInfo, -O2, by default). In a tree of another build
# type each library a benchmark links has a twin compiled with the release flags (quill_bench_twin,
# called next to the library's definition, where its private dependencies are visible), and the
# benchmarks link the twins. The flags come after the build type's own, so their -O wins; -g from
# RelWithDebInfo or Debug stays, which changes no generated code.
set(QUILL_BENCH_BUILD_TYPE Release)
string(TOUPPER "${QUILL_BENCH_BUILD_TYPE}" _quill_bench_type)
set(QUILL_BENCH_FLAGS "${CMAKE_CXX_FLAGS_${_quill_bench_type}}")
separate_arguments(QUILL_BENCH_FLAGS)
if(QUILL_BUILD_BENCH AND QUILL_SANITIZE STREQUAL "" AND NOT CMAKE_BUILD_TYPE STREQUAL QUILL_BENCH_BUILD_TYPE)
  set(QUILL_BENCH_TWINS ON)
else()
  set(QUILL_BENCH_TWINS OFF)
endif()

# The name a benchmark links for our library LIB: its release twin when there is one.
function(quill_bench_name out lib)
  if(QUILL_BENCH_TWINS AND TARGET ${lib}_release)
    set(${out} ${lib}_release PARENT_SCOPE)
  else()
    set(${out} ${lib} PARENT_SCOPE)
  endif()
endfunction()

# quill_bench_twin(<library>): a copy of the static library built with the release flags, for the
# benchmarks only (built when one of them is). Its own libraries are mapped to their twins, so a
# benchmark never mixes the two builds of one library.
function(quill_bench_twin lib)
  if(NOT QUILL_BENCH_TWINS)
    return()
  endif()
  set(twin ${lib}_release)
  get_target_property(sources ${lib} SOURCES)
  get_target_property(dir ${lib} SOURCE_DIR)
  set(absolute)
  foreach(source ${sources})
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir})
    list(APPEND absolute ${source})
  endforeach()
  add_library(${twin} STATIC EXCLUDE_FROM_ALL ${absolute})
  foreach(property INCLUDE_DIRECTORIES INTERFACE_INCLUDE_DIRECTORIES COMPILE_DEFINITIONS
                   INTERFACE_COMPILE_DEFINITIONS COMPILE_OPTIONS INTERFACE_COMPILE_OPTIONS)
    get_target_property(value ${lib} ${property})
    if(value)
      set_property(TARGET ${twin} PROPERTY ${property} "${value}")
    endif()
  endforeach()
  foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
    get_target_property(value ${lib} ${property})
    if(value)
      set(mapped)
      foreach(item ${value})
        # Our own libraries, also inside $<LINK_ONLY:...>, become their twins.
        string(REGEX MATCH "^(\\$<LINK_ONLY:)?([A-Za-z0-9_]+)(>?)$" match "${item}")
        if(match AND TARGET ${CMAKE_MATCH_2}_release)
          set(item "${CMAKE_MATCH_1}${CMAKE_MATCH_2}_release${CMAKE_MATCH_3}")
        endif()
        list(APPEND mapped "${item}")
      endforeach()
      set_property(TARGET ${twin} PROPERTY ${property} "${mapped}")
    endif()
  endforeach()
  target_compile_options(${twin} PRIVATE ${QUILL_BENCH_FLAGS})
endfunction()

# quill_add_bench(NAME <exe> SOURCES <files...> LIBS <targets...> [ARGS <arguments...>])
# A benchmark executable, built with the release flags, and a CTest test running it once in smoke
# mode (label bench-smoke, QUILL_BENCH_SMOKE=1): a few iterations, no figure judged, only that it
# runs to its end and exits 0.
function(quill_add_bench)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS;ARGS" ${ARGN})
  add_executable(${B_NAME} ${B_SOURCES})
  set(libs)
  foreach(lib ${B_LIBS})
    quill_bench_name(name ${lib})
    list(APPEND libs ${name})
  endforeach()
  target_link_libraries(${B_NAME} PRIVATE ${libs})
  target_include_directories(${B_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/bench)
  target_compile_options(${B_NAME} PRIVATE ${QUILL_BENCH_FLAGS})
  target_compile_definitions(${B_NAME} PRIVATE QUILL_BENCH_BUILD_TYPE="${QUILL_BENCH_BUILD_TYPE}")
  quill_add_bench_smoke(NAME ${B_NAME} COMMAND $<TARGET_FILE:${B_NAME}> ${B_ARGS})
endfunction()

# quill_add_bench_smoke(NAME <test> COMMAND <command...> [DEPENDS <tests...>]): a smoke run of a
# benchmark that is not one executable (a script driving one, say), after the tests it depends on.
function(quill_add_bench_smoke)
  cmake_parse_arguments(S "" "NAME" "COMMAND;DEPENDS" ${ARGN})
  if(NOT QUILL_BUILD_TESTS)
    return()
  endif()
  add_test(NAME bench_smoke_${S_NAME} COMMAND ${S_COMMAND})
  set_tests_properties(bench_smoke_${S_NAME} PROPERTIES LABELS bench-smoke
                       ENVIRONMENT "QUILL_BENCH_SMOKE=1;QUILL_SOURCE_DIR=${CMAKE_SOURCE_DIR}" TIMEOUT 300)
  if(S_DEPENDS)
    set_tests_properties(bench_smoke_${S_NAME} PROPERTIES DEPENDS "${S_DEPENDS}")
  endif()
endfunction()

# Calls FUNCTION with every target defined in DIR and the folders below it; the top-level file
# calls it once after every folder was added, so no folder needs to remember what it applies.
function(quill_for_each_target dir function)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    cmake_language(CALL ${function} ${target})
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    quill_for_each_target(${subdir} ${function})
  endforeach()
endfunction()

# Precompiled headers (g++): the standard library for every module's sources,
# and it with GoogleTest and GoogleMock for every test executable. Two headers
# are built once and shared (REUSE_FROM), so g++ parses them once instead of
# in every file. A shared header is only taken by a compile whose settings
# match it, so every file is compiled position independent (-fPIC, which the
# libraries and Qt need anyway) and with -pthread (which half the packages'
# flags bring).
option(MORVO_PCH "Precompile the standard and GoogleTest headers (g++ only)" ON)
set(MORVO_PCH_ON FALSE)
if(MORVO_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(MORVO_PCH_ON TRUE)
  add_compile_options(-fPIC -pthread)
  set(_morvo_std_headers
    <algorithm> <chrono> <cstdint> <filesystem> <functional> <map> <memory> <mutex> <optional> <set>
    <sstream> <string> <string_view> <thread> <unordered_map> <variant> <vector>)
  add_library(morvo_pch_std OBJECT ${CMAKE_CURRENT_LIST_DIR}/pch_owner.cpp)
  target_precompile_headers(morvo_pch_std PRIVATE ${_morvo_std_headers})
  add_library(morvo_pch_test OBJECT ${CMAKE_CURRENT_LIST_DIR}/pch_owner.cpp)
  target_link_libraries(morvo_pch_test PRIVATE GTest::gtest GTest::gmock)
  target_precompile_headers(morvo_pch_test PRIVATE ${_morvo_std_headers} <gtest/gtest.h> <gmock/gmock.h>)
endif()

# morvo_pch(TARGET std|test): TARGET's sources use the shared header.
function(morvo_pch TARGET KIND)
  if(MORVO_PCH_ON)
    target_precompile_headers(${TARGET} REUSE_FROM morvo_pch_${KIND})
  endif()
endfunction()

# Test programs, and the libraries that ask for it (UNITY), compile their
# files a few at a time in one unit (unity build): the headers, GoogleTest's
# and Qt's templates and the inline code they bring are compiled once per
# batch instead of once per file. Two files of one target must then not
# define the same name in an anonymous namespace: the same name with the same
# parameters fails to compile, so keep helpers' names unique in a folder (an
# overload by another file's helper would not fail). MORVO_UNITY=OFF compiles
# every file alone (one file's edit then recompiles only it).
# Sixteen files a batch cost a tenth less CPU than eight (the test programs'
# GoogleTest, GoogleMock and JSON templates are generated once per batch) and
# keep a batch under about 1.2 GB of compiler memory.
option(MORVO_UNITY "Compile test programs and UNITY libraries in batches" ON)
set(MORVO_UNITY_BATCH 16 CACHE STRING "Files per unity batch")
# A build folder configured with the former default moves to the new one, so
# that its batches, and so its compiler cache, match a fresh clone's.
if(MORVO_UNITY_BATCH EQUAL 8)
  set(MORVO_UNITY_BATCH 16 CACHE STRING "Files per unity batch" FORCE)
endif()

# morvo_unity(TARGET [BATCH n]): TARGET's sources compile in batches of n.
#
# The batches are files of our own rather than CMake's UNITY_BUILD, whose
# batch files include every source by its absolute path, so that no batch
# would come from the compiler cache in another checkout. Ours include each
# source relative to the project folder (an include folder of every target).
# The batches are made when the folder's CMakeLists.txt has been read, so a
# source marked SKIP_UNITY_BUILD_INCLUSION after the target's definition, and
# sources added later, are seen; generated sources compile alone.
function(morvo_unity TARGET)
  cmake_parse_arguments(U "" "BATCH" "" ${ARGN})
  if(NOT U_BATCH)
    set(U_BATCH ${MORVO_UNITY_BATCH})
  endif()
  if(MORVO_UNITY)
    cmake_language(EVAL CODE "cmake_language(DEFER CALL _morvo_unity_batches ${TARGET} ${U_BATCH})")
  endif()
endfunction()

function(_morvo_unity_batches TARGET BATCH)
  get_target_property(_srcs ${TARGET} SOURCES)
  set(_k 0)
  set(_n 0)
  set(_text "")
  foreach(_s IN LISTS _srcs)
    if(NOT _s MATCHES "\\.cpp$")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH _s BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} OUTPUT_VARIABLE _abs)
    get_source_file_property(_skip ${_s} SKIP_UNITY_BUILD_INCLUSION)
    get_source_file_property(_gen ${_s} GENERATED)
    cmake_path(IS_PREFIX PROJECT_SOURCE_DIR ${_abs} _inside)
    if(_skip OR _gen OR NOT _inside)
      continue()
    endif()
    file(RELATIVE_PATH _rel ${PROJECT_SOURCE_DIR} ${_abs})
    string(APPEND _text "#include \"${_rel}\"\n")
    set_source_files_properties(${_s} PROPERTIES HEADER_FILE_ONLY ON)
    math(EXPR _n "${_n} + 1")
    if(_n EQUAL BATCH)
      _morvo_unity_write(${TARGET} ${_k} "${_text}")
      math(EXPR _k "${_k} + 1")
      set(_n 0)
      set(_text "")
    endif()
  endforeach()
  if(_n GREATER 0)
    _morvo_unity_write(${TARGET} ${_k} "${_text}")
  endif()
endfunction()

function(_morvo_unity_write TARGET K TEXT)
  set(_file ${CMAKE_CURRENT_BINARY_DIR}/${TARGET}_unity/batch_${K}.cpp)
  file(GENERATE OUTPUT ${_file} CONTENT "// One unit of ${TARGET}'s sources (cmake/Morvo.cmake, morvo_unity).\n${TEXT}")
  target_sources(${TARGET} PRIVATE ${_file})
  set_source_files_properties(${_file} PROPERTIES GENERATED ON)
endfunction()

# morvo_build_paths(TARGET NAME value [NAME value...])
#
# Gives TARGET's sources `extern const char* const NAME;` holding value (a
# path; generator expressions allowed), from a small generated file of its
# own. A path in a compile definition would change the command line of every
# file of TARGET, so that none of them would come from the compiler cache in
# another checkout; now only this file, with nothing to include, compiles again.
function(morvo_build_paths TARGET)
  set(_text "// Paths of this build (cmake/Morvo.cmake, morvo_build_paths).\n")
  while(ARGN)
    list(POP_FRONT ARGN _name _value)
    string(APPEND _text "extern const char* const ${_name};\nconst char* const ${_name} = \"${_value}\";\n")
  endwhile()
  set(_file ${CMAKE_CURRENT_BINARY_DIR}/${TARGET}_build_paths.cpp)
  file(GENERATE OUTPUT ${_file} CONTENT "${_text}")
  target_sources(${TARGET} PRIVATE ${_file})
  set_source_files_properties(${_file} PROPERTIES GENERATED ON SKIP_UNITY_BUILD_INCLUSION ON SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# A folder's library sources and its test sources.
function(_morvo_sources DIR SRCS TESTS)
  file(GLOB _all CONFIGURE_DEPENDS ${DIR}/*.cpp)
  file(GLOB _tests CONFIGURE_DEPENDS ${DIR}/*_test.cpp)
  set(_srcs ${_all})
  if(_tests)
    list(REMOVE_ITEM _srcs ${_tests})
  endif()
  set(${SRCS} ${_srcs} PARENT_SCOPE)
  set(${TESTS} ${_tests} PARENT_SCOPE)
endfunction()

# morvo_gtest(TARGET [SHARDS n] [ENVIRONMENT var=value...])
#
# The tests of a GoogleTest program. Each test is a ctest test of its own,
# labelled `single`, for `ctest -R` while working on it. `make test`
# (scripts/test, `ctest -LE single`) runs the program instead in n processes,
# each a share of its tests (GoogleTest's sharding): a test program under the
# sanitizers takes about a tenth of a second of CPU to start and end, more than
# most of its tests.
function(morvo_gtest TARGET)
  cmake_parse_arguments(G "" "SHARDS;COST" "ENVIRONMENT" ${ARGN})
  if(NOT G_SHARDS)
    set(G_SHARDS 1)
  endif()
  set(_props LABELS single)
  if(G_ENVIRONMENT)
    list(APPEND _props ENVIRONMENT "${G_ENVIRONMENT}")
  endif()
  gtest_discover_tests(${TARGET} DISCOVERY_MODE PRE_TEST PROPERTIES ${_props})
  math(EXPR _last "${G_SHARDS} - 1")
  foreach(_i RANGE ${_last})
    set(_env ${G_ENVIRONMENT} GTEST_TOTAL_SHARDS=${G_SHARDS} GTEST_SHARD_INDEX=${_i})
    add_test(NAME ${TARGET}.${_i} COMMAND ${TARGET})
    set_tests_properties(${TARGET}.${_i} PROPERTIES ENVIRONMENT "${_env}")
    if(G_COST)
      set_tests_properties(${TARGET}.${_i} PROPERTIES COST ${G_COST})
    endif()
  endforeach()
endfunction()

# A test program's shards: one per three test files, at most six.
function(_morvo_shards TESTS OUT)
  list(LENGTH ${TESTS} _n)
  math(EXPR _k "(${_n} + 2) / 3")
  if(_k GREATER 6)
    set(_k 6)
  endif()
  set(${OUT} ${_k} PARENT_SCOPE)
endfunction()

# morvo_module(NAME [UNITY] [DEPS target...] [TEST_DEPS target...] [DIR dir])
#
# One static library per folder: every *.cpp of the folder except *_test.cpp.
# The folder's *_test.cpp files form one GoogleTest executable NAME_test that
# ctest runs. A folder without sources yet gives an interface library, so that
# the layers above can already name it. UNITY: the library's own files compile
# in batches too.
function(morvo_module NAME)
  cmake_parse_arguments(M "UNITY" "DIR" "DEPS;TEST_DEPS" ${ARGN})
  if(NOT M_DIR)
    set(M_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  _morvo_sources(${M_DIR} _srcs _tests)
  if(_srcs)
    add_library(${NAME} STATIC ${_srcs})
    target_include_directories(${NAME} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${NAME} PUBLIC ${M_DEPS})
    morvo_pch(${NAME} std)
    if(M_UNITY)
      morvo_unity(${NAME})
    endif()
  else()
    add_library(${NAME} INTERFACE)
    target_include_directories(${NAME} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${NAME} INTERFACE ${M_DEPS})
  endif()
  if(_tests)
    add_executable(${NAME}_test ${_tests})
    target_link_libraries(${NAME}_test PRIVATE ${NAME} ${M_TEST_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
    morvo_pch(${NAME}_test test)
    morvo_unity(${NAME}_test)
    _morvo_shards(_tests _shards)
    # A fresh build folder has no timings yet: ctest starts the largest shards
    # first when their cost is a guess from their files, a few seconds each.
    list(LENGTH _tests _n)
    math(EXPR _cost "${_n} * 4 / ${_shards}")
    morvo_gtest(${NAME}_test SHARDS ${_shards} COST ${_cost} ENVIRONMENT MORVO_SOURCE_DIR=${PROJECT_SOURCE_DIR})
  endif()
endfunction()

# Qt Test puts the test's source and build folders into definitions of every
# file that links it (for QFINDTESTDATA, which nothing here uses): a build path
# on the command line makes ccache miss in every other checkout. Drops them
# from this folder's Qt6::Test.
macro(morvo_qt_test_without_paths)
  if(TARGET Qt6::Test)
    set_property(TARGET Qt6::Test PROPERTY INTERFACE_COMPILE_DEFINITIONS QT_TESTLIB_LIB)
  endif()
endmacro()

# morvo_qt_module(NAME [UNITY] [DEPS target...] [TEST_DEPS target...])
#
# A folder of the screen renderer on Qt 6 Widgets, as morvo_module but with
# moc. Its tests share one QApplication on Qt's offscreen platform
# (platform/ui/qt/test_main.cpp) and write their screenshots beside their
# build files (MORVO_QT_SHOT_DIR, set by ctest: no build path reaches the
# compiler, so the cache serves every checkout).
function(morvo_qt_module NAME)
  cmake_parse_arguments(M "UNITY" "" "DEPS;TEST_DEPS" ${ARGN})
  _morvo_sources(${CMAKE_CURRENT_SOURCE_DIR} _srcs _tests)
  # The shared test main belongs to the tests, not to the library.
  list(REMOVE_ITEM _srcs ${PROJECT_SOURCE_DIR}/platform/ui/qt/test_main.cpp)
  add_library(${NAME} STATIC ${_srcs})
  set_target_properties(${NAME} PROPERTIES AUTOMOC ON)
  target_include_directories(${NAME} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${NAME} PUBLIC ${M_DEPS} Qt6::Widgets)
  morvo_pch(${NAME} std)
  if(M_UNITY)
    morvo_unity(${NAME})
  endif()
  if(_tests AND TARGET Qt6::Test)
    morvo_qt_test_without_paths()
    add_executable(${NAME}_test ${_tests} ${PROJECT_SOURCE_DIR}/platform/ui/qt/test_main.cpp)
    target_link_libraries(${NAME}_test PRIVATE ${NAME} ${M_TEST_DEPS} Qt6::Test GTest::gtest GTest::gmock)
    morvo_pch(${NAME}_test test)
    morvo_unity(${NAME}_test)
    _morvo_shards(_tests _shards)
    morvo_gtest(${NAME}_test SHARDS ${_shards} ENVIRONMENT
      QT_QPA_PLATFORM=offscreen MORVO_SOURCE_DIR=${PROJECT_SOURCE_DIR} MORVO_QT_SHOT_DIR=${CMAKE_CURRENT_BINARY_DIR})
  endif()
endfunction()

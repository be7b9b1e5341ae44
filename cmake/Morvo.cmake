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

# morvo_module(NAME [DEPS target...] [TEST_DEPS target...] [DIR dir])
#
# One static library per folder: every *.cpp of the folder except *_test.cpp.
# The folder's *_test.cpp files form one GoogleTest executable NAME_test that
# ctest runs. A folder without sources yet gives an interface library, so that
# the layers above can already name it.
function(morvo_module NAME)
  cmake_parse_arguments(M "" "DIR" "DEPS;TEST_DEPS" ${ARGN})
  if(NOT M_DIR)
    set(M_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  _morvo_sources(${M_DIR} _srcs _tests)
  if(_srcs)
    add_library(${NAME} STATIC ${_srcs})
    target_include_directories(${NAME} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${NAME} PUBLIC ${M_DEPS})
  else()
    add_library(${NAME} INTERFACE)
    target_include_directories(${NAME} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${NAME} INTERFACE ${M_DEPS})
  endif()
  if(_tests)
    add_executable(${NAME}_test ${_tests})
    target_link_libraries(${NAME}_test PRIVATE ${NAME} ${M_TEST_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
    gtest_discover_tests(${NAME}_test DISCOVERY_MODE PRE_TEST
      PROPERTIES ENVIRONMENT "MORVO_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  endif()
endfunction()

# morvo_qt_module(NAME [DEPS target...] [TEST_DEPS target...])
#
# A folder of the screen renderer on Qt 6 Widgets, as morvo_module but with
# moc. Its tests share one QApplication on Qt's offscreen platform
# (platform/ui/qt/test_main.cpp) and write their screenshots beside their
# build files (MORVO_QT_SHOT_DIR, set by ctest: no build path reaches the
# compiler, so the cache serves every checkout).
function(morvo_qt_module NAME)
  cmake_parse_arguments(M "" "" "DEPS;TEST_DEPS" ${ARGN})
  _morvo_sources(${CMAKE_CURRENT_SOURCE_DIR} _srcs _tests)
  # The shared test main belongs to the tests, not to the library.
  list(REMOVE_ITEM _srcs ${PROJECT_SOURCE_DIR}/platform/ui/qt/test_main.cpp)
  add_library(${NAME} STATIC ${_srcs})
  set_target_properties(${NAME} PROPERTIES AUTOMOC ON)
  target_include_directories(${NAME} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${NAME} PUBLIC ${M_DEPS} Qt6::Widgets)
  if(_tests AND TARGET Qt6::Test)
    add_executable(${NAME}_test ${_tests} ${PROJECT_SOURCE_DIR}/platform/ui/qt/test_main.cpp)
    target_link_libraries(${NAME}_test PRIVATE ${NAME} ${M_TEST_DEPS} Qt6::Test GTest::gtest GTest::gmock)
    gtest_discover_tests(${NAME}_test DISCOVERY_MODE PRE_TEST
      PROPERTIES ENVIRONMENT
        "QT_QPA_PLATFORM=offscreen;MORVO_SOURCE_DIR=${PROJECT_SOURCE_DIR};MORVO_QT_SHOT_DIR=${CMAKE_CURRENT_BINARY_DIR}")
  endif()
endfunction()

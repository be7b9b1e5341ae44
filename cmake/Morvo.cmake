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
  file(GLOB _all CONFIGURE_DEPENDS ${M_DIR}/*.cpp)
  file(GLOB _tests CONFIGURE_DEPENDS ${M_DIR}/*_test.cpp)
  set(_srcs ${_all})
  if(_tests)
    list(REMOVE_ITEM _srcs ${_tests})
  endif()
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

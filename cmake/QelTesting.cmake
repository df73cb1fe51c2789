# qel_add_tests(LIBS <libs...>): one test program per *Test.cpp in the calling folder.
# Files named *WindowTest.cpp open real windows: they get the GUI test main and the CTest label
# "window" (run them under Xvfb, one at a time); the others get the console test main.
# Each program is one CTest test: starting a sanitized toolkit program costs about a second, so one process
# per test case would cost more than the tests themselves. The program's own output names a failing case.
function(qel_add_tests)
  cmake_parse_arguments(ARG "" "" "LIBS;SOURCES" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*Test.cpp)
  file(RELATIVE_PATH prefix ${CMAKE_SOURCE_DIR}/Tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" prefix "${prefix}")
  foreach(test_source ${tests})
    get_filename_component(name ${test_source} NAME_WE)
    set(target ${prefix}_${name})
    add_executable(${target} ${test_source} ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} qel_test_support GTest::gtest GTest::gmock Threads::Threads)
    target_precompile_headers(${target} REUSE_FROM qel_pch)
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    # Many tests load the communication library and its control tool from the runtime folder.
    foreach(runtime_target Palindo palindo-ctl)
      if(TARGET ${runtime_target})
        add_dependencies(${target} ${runtime_target})
      endif()
    endforeach()
    if(name MATCHES "WindowTest$")
      target_link_libraries(${target} PRIVATE qel_test_main_gui)
      add_test(NAME ${target} COMMAND ${target})
      set_tests_properties(${target} PROPERTIES LABELS window RUN_SERIAL TRUE TIMEOUT 600)
    else()
      target_link_libraries(${target} PRIVATE qel_test_main)
      add_test(NAME ${target} COMMAND ${target})
      set_tests_properties(${target} PROPERTIES LABELS unit TIMEOUT 600)
    endif()
  endforeach()
endfunction()

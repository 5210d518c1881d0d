# Printing tests. Those that print go through a CUPS server of their own, started by the
# fixture "tavrel_cups" before the first of them and stopped after the last.
if(NOT TAVREL_FUZZ)
  add_test(NAME cups_server_start
    COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/cups/cups-server.sh start ${TAVREL_CUPS_DIR})
  add_test(NAME cups_server_stop
    COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/cups/cups-server.sh stop ${TAVREL_CUPS_DIR})
  set_tests_properties(cups_server_start PROPERTIES FIXTURES_SETUP tavrel_cups TIMEOUT 60)
  set_tests_properties(cups_server_stop PROPERTIES FIXTURES_CLEANUP tavrel_cups TIMEOUT 60)
endif()

tavrel_test(output_print_grid_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/frxPrinterGridTest.cpp
  LIBS tavrel_output)
if(TARGET output_print_grid_tests)
  target_include_directories(output_print_grid_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../src)
endif()

tavrel_test(output_print_tests CUPS
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/frxPrinterTest.cpp
  LIBS tavrel_output)
if(TARGET output_print_tests)
  target_include_directories(output_print_tests PRIVATE ${PROJECT_SOURCE_DIR}/prepared/tests
    ${PROJECT_SOURCE_DIR}/platform/tests ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_CURRENT_LIST_DIR}/../src)
endif()

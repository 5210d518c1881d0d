# Printing: the printer list and objects over Qt PrintSupport and the platform's print
# spooler, the print walk and the print dialog seam.
list(APPEND OUTPUT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/../src/frxPrintDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../src/frxPrintDialogWindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../src/frxPrinter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../src/frxPrinter_walk.cpp)

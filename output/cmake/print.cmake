# Printing: the printer list and objects over Qt PrintSupport and CUPS, the print walk
# and the print dialog seam.
find_package(Cups REQUIRED)
list(APPEND OUTPUT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/../src/frxPrintDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../src/frxPrintDialogWindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../src/frxPrinter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../src/frxPrinter_walk.cpp)
list(APPEND OUTPUT_LIBS Cups::Cups)

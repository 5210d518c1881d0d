# The preview: the page list and page views, the preview control with its dialogs, and
# the preview window.
list(APPEND OUTPUT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/../src/frxPreview.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../src/frxPreview_dialogs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../src/frxPreview_objects.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../src/frxPreview_pagelist.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../src/frxPreview_workspace.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../src/frxPreviewForm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../src/frxPreviewUnits.cpp)
find_package(Qt6 REQUIRED COMPONENTS Widgets)
list(APPEND OUTPUT_LIBS Qt6::Widgets)

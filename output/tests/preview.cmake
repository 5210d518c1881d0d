# Tests of the preview control and the preview window (offscreen).
tavrel_test(output_preview_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/frxPreviewTest.cpp
  LIBS tavrel_output)
if(TARGET output_preview_tests)
  target_include_directories(output_preview_tests PRIVATE ${PROJECT_SOURCE_DIR}/prepared/tests
    ${PROJECT_SOURCE_DIR}/platform/tests ${CMAKE_CURRENT_LIST_DIR})
endif()

# Pictures of the preview window for a person to look at (scripts/preview-screenshots.sh).
if(NOT TAVREL_FUZZ)
  add_executable(preview_screenshots ${CMAKE_CURRENT_LIST_DIR}/PreviewScreenshots.cpp)
  target_compile_options(preview_screenshots PRIVATE ${TAVREL_WARNINGS})
  target_link_libraries(preview_screenshots PRIVATE tavrel_output)
  target_include_directories(preview_screenshots PRIVATE ${PROJECT_SOURCE_DIR}/prepared/tests
    ${CMAKE_CURRENT_LIST_DIR})
endif()

# The print spooler: finished print files handed to CUPS. libcups is opened with the
# first job, not linked: with the libraries it needs it costs every job's start.
find_package(Cups REQUIRED)
tavrel_soname(CUPS_SONAME ${CUPS_LIBRARIES})
add_library(tavrel_cups_headers INTERFACE)
target_include_directories(tavrel_cups_headers INTERFACE ${CUPS_INCLUDE_DIR})
list(APPEND PLATFORM_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../src/PrintSpool.cpp)
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/../src/PrintSpool.cpp PROPERTIES
  COMPILE_DEFINITIONS "TAVREL_CUPS_SONAME=\"${CUPS_SONAME}\"")
list(APPEND PLATFORM_LIBS tavrel_cups_headers)

# Pictures: plain pixels, JPEG through libjpeg(-turbo), PNG through libpng, our own
# bitmap and icon reader, metafiles converted to SVG by libemf2svg (enhanced) and
# libwmf (Windows), and the picture holder. Canvases draw the SVG with Qt SVG.
# The metafile libraries are opened when the first metafile is converted, not linked:
# few templates hold one, and with their own dependencies they cost every job's start.
find_package(JPEG REQUIRED)
find_package(PNG REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBWMF REQUIRED libwmf)
find_library(EMF2SVG_LIBRARY NAMES emf2svg REQUIRED)
find_library(WMF_LIBRARY NAMES wmf-0.2 wmf HINTS ${LIBWMF_LIBRARY_DIRS} REQUIRED)
tavrel_soname(EMF2SVG_SONAME ${EMF2SVG_LIBRARY})
tavrel_soname(WMF_SONAME ${WMF_LIBRARY})
find_package(Qt6 REQUIRED COMPONENTS Svg)
list(APPEND PLATFORM_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/../src/Picture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../src/Jpeg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../src/Png.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../src/BitmapFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../src/Metafile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../src/PictureHolder.cpp)
add_library(tavrel_metafile_headers INTERFACE)
target_include_directories(tavrel_metafile_headers INTERFACE ${LIBWMF_INCLUDE_DIRS})
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/../src/Metafile.cpp PROPERTIES
  COMPILE_DEFINITIONS "TAVREL_EMF2SVG_SONAME=\"${EMF2SVG_SONAME}\";TAVREL_WMF_SONAME=\"${WMF_SONAME}\"")
list(APPEND PLATFORM_LIBS JPEG::JPEG PNG::PNG tavrel_metafile_headers)
list(APPEND PLATFORM_QT_LIBS Qt6::Svg)

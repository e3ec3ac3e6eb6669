# How the game installs: bin/roadhaul, its content in share/roadhaul, a desktop entry, icons and
# the AppStream metainfo; and the Debian package CPack builds from the same rules. Everything goes
# under the prefix. Included after the targets exist.

# A build tree mirrors the installed layout (share/roadhaul beside the executables' folders), so
# the game and the tests find the repository's content the way an installed game finds its own.
set(roadhaul_build_content "${CMAKE_BINARY_DIR}/${ROADHAUL_CONTENT_SUBDIR}")
get_filename_component(roadhaul_build_share "${roadhaul_build_content}" DIRECTORY)
file(MAKE_DIRECTORY "${roadhaul_build_share}")
if(NOT EXISTS "${roadhaul_build_content}")
  file(CREATE_LINK "${PROJECT_SOURCE_DIR}/content" "${roadhaul_build_content}" SYMBOLIC)
endif()
# the web build installs nothing: its page and scripts are served from the build folder
if(EMSCRIPTEN)
  return()
endif()

install(TARGETS roadhaul RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY content/ DESTINATION ${ROADHAUL_CONTENT_SUBDIR} FILES_MATCHING PATTERN "*.json")
install(FILES packaging/roadhaul.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

configure_file(packaging/io.github.roadhaul.Roadhaul.metainfo.xml.in
               "${CMAKE_BINARY_DIR}/packaging/io.github.roadhaul.Roadhaul.metainfo.xml" @ONLY)
install(FILES "${CMAKE_BINARY_DIR}/packaging/io.github.roadhaul.Roadhaul.metainfo.xml"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icon is the SVG in packaging/, drawn as text; the sizes desktops ask for are rasterised from it.
find_program(ROADHAUL_CONVERT convert REQUIRED)
set(roadhaul_icon "${PROJECT_SOURCE_DIR}/packaging/roadhaul.svg")
set(roadhaul_icons "")
foreach(size 64 128 256)
  set(png "${CMAKE_BINARY_DIR}/packaging/icons/${size}x${size}/roadhaul.png")
  add_custom_command(OUTPUT "${png}"
                     COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/packaging/icons/${size}x${size}"
                     COMMAND ${ROADHAUL_CONVERT} -background none "${roadhaul_icon}" -resize ${size}x${size} -strip
                             "PNG32:${png}"
                     DEPENDS "${roadhaul_icon}" VERBATIM)
  list(APPEND roadhaul_icons "${png}")
  install(FILES "${png}" DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(roadhaul_icons ALL DEPENDS ${roadhaul_icons})
install(FILES "${roadhaul_icon}" DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The Debian package: `cpack` in the build folder, from what the build already made.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME roadhaul)
set(CPACK_PACKAGE_VENDOR "The Roadhaul developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "single-player 3D truck-driving game")
set(CPACK_PACKAGE_DESCRIPTION
    "Pick a truck in the garage, pick one of 15 levels, read the objective and
drive the road to the finish before the countdown and the fuel run out,
through toll gates and fuel stations. A completed level pays into the garage
balance, which buys trucks, and unlocks the next level; a daily reward
calendar pays once a day and keeps a streak.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_NAME roadhaul)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Roadhaul developers <roadhaul@example.org>")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# the interface's fonts are read from the system at run time (engine/render/UiFonts.cpp)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)

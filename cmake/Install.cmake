# Installing the game (cmake --install) and packaging it for Debian (cpack). The executable goes to
# PREFIX/games, where Debian keeps games, and finds its assets in PREFIX/share/tidefang/assets
# (core's assets lookup walks up from the executable's folder).

include(GNUInstallDirs)

set(TIDEFANG_APP_ID com.korvo.tidefang)
set(TIDEFANG_INSTALL_GAMESDIR games CACHE STRING "Folder of the installed executable, relative to the prefix")
install(TARGETS tidefang RUNTIME DESTINATION ${TIDEFANG_INSTALL_GAMESDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${TIDEFANG_INSTALLED_ASSETS})
install(FILES ${CMAKE_SOURCE_DIR}/dist/linux/${TIDEFANG_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${CMAKE_SOURCE_DIR}/dist/linux/${TIDEFANG_APP_ID}.metainfo.xml
               ${CMAKE_BINARY_DIR}/${TIDEFANG_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/${TIDEFANG_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 32 48 64 128 256 512)
  install(FILES ${CMAKE_SOURCE_DIR}/dist/linux/icons/tidefang-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${TIDEFANG_APP_ID}.png)
endforeach()

# The manual page, from the executable's own --help (a game's page is in section 6).
if(NOT CMAKE_CROSSCOMPILING)
  set(tidefang_manpage ${CMAKE_BINARY_DIR}/tidefang.6.gz)
  add_custom_command(OUTPUT ${tidefang_manpage}
    COMMAND ${CMAKE_COMMAND} -DTIDEFANG=$<TARGET_FILE:tidefang> -DVERSION=${PROJECT_VERSION} -DOUT=${tidefang_manpage}
            -P ${CMAKE_SOURCE_DIR}/cmake/ManPage.cmake
    DEPENDS tidefang ${CMAKE_SOURCE_DIR}/cmake/ManPage.cmake
    COMMENT "Writing the manual page tidefang(6)")
  add_custom_target(tidefang_manpage ALL DEPENDS ${tidefang_manpage})
  install(FILES ${tidefang_manpage} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
endif()

# What Debian asks of every package's documentation: the copyright, the changelog (compressed, as
# built), and the guides (the reminder timer's unit points at them).
# A native package (built where it is written): its changelog is changelog.gz, not changelog.Debian.gz.
set(tidefang_changelog ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${tidefang_changelog}
  COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/dist/debian/changelog > ${tidefang_changelog}
  DEPENDS ${CMAKE_SOURCE_DIR}/dist/debian/changelog
  COMMENT "Compressing the Debian changelog")
add_custom_target(tidefang_changelog ALL DEPENDS ${tidefang_changelog})
set(tidefang_docdir ${CMAKE_INSTALL_DATAROOTDIR}/doc/tidefang)  # the package's name, in lower case
install(FILES ${CMAKE_SOURCE_DIR}/dist/debian/copyright ${tidefang_changelog} DESTINATION ${tidefang_docdir})
file(GLOB tidefang_guides ${CMAKE_SOURCE_DIR}/docs/*.md)
install(FILES ${tidefang_guides} DESTINATION ${tidefang_docdir})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tidefang)
set(CPACK_PACKAGE_VENDOR "Korvo")
set(CPACK_PACKAGE_CONTACT "Tidefang developers <games@korvo.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Single-player action game: you are a shark")
# Under the summary above: the extended description.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "You swim where the orbiting camera looks, sprint, lunge and bite. Each level
asks for one thing: eat fish, hunt the swimmers at the surface, wreck the
enemy boat or kill the boss.
.
Three game modes of five levels each open one after another, and the progress
is kept between sessions. It plays with the mouse and keyboard, a gamepad or a
touch screen.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The dependencies are read off the libraries the executable links (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Found at run time, not linked: the font, and the GL and EGL drivers that libepoxy opens.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libgl1, libegl1, libgl1-mesa-dri")
set(CPACK_STRIP_FILES ON)
include(CPack)

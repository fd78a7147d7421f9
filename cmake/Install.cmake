# Installing the game (cmake --install) and packaging it for Debian (cpack). The executable goes to
# PREFIX/bin and finds its assets in PREFIX/share/tidefang/assets (core's assets lookup).

include(GNUInstallDirs)

set(TIDEFANG_APP_ID com.korvo.tidefang)
install(TARGETS tidefang RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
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

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tidefang)
set(CPACK_PACKAGE_VENDOR "Korvo")
set(CPACK_PACKAGE_CONTACT "Tidefang developers <games@korvo.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Single-player action game: you are a shark")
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

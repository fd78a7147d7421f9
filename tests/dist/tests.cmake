# The Debian package: built with cpack as a release would be, checked by lintian, and the game in
# it finds its assets from /usr/games. A sanitized build is not what ships, so it has no such test.
find_program(TIDEFANG_LINTIAN lintian)
find_program(TIDEFANG_DPKG_DEB dpkg-deb)
if(TARGET tidefang AND NOT TIDEFANG_SANITIZE AND TIDEFANG_LINTIAN AND TIDEFANG_DPKG_DEB)
  add_test(NAME debian_package
    COMMAND ${CMAKE_COMMAND} -DCPACK=${CMAKE_CPACK_COMMAND} -DLINTIAN=${TIDEFANG_LINTIAN} -DDPKG_DEB=${TIDEFANG_DPKG_DEB}
            -DBUILD_DIR=${CMAKE_BINARY_DIR} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/debian_package
            -P ${CMAKE_CURRENT_LIST_DIR}/package.cmake)
  set_tests_properties(debian_package PROPERTIES
    ENVIRONMENT "SDL_VIDEODRIVER=offscreen;ALSOFT_DRIVERS=null;EGL_PLATFORM=surfaceless"
    TIMEOUT 300)
endif()

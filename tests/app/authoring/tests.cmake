tidefang_test(NAME authoring
  SOURCES app/authoring/AuthoringCommandsTest.cpp
  LINK tidefang_app)

# Every shipped scene and prefab passes the check that authors run.
if(TARGET tidefang)
  add_test(NAME assets_check
    COMMAND ${CMAKE_COMMAND} -DTIDEFANG=$<TARGET_FILE:tidefang> -DASSETS=${TIDEFANG_ASSETS_DIR}
            -P ${CMAKE_CURRENT_LIST_DIR}/check_assets.cmake)
  set_tests_properties(assets_check PROPERTIES
    ENVIRONMENT "SDL_VIDEODRIVER=offscreen;ALSOFT_DRIVERS=null;EGL_PLATFORM=surfaceless")
endif()

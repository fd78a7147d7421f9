# tidefang_gl_test_env(<test name>): the tests of test_<name> draw with Mesa, whose driver modules
# leak by design; LeakSanitizer (asan preset) must not count that. Runs after the test discovery
# script and extends each discovered test's environment.
if(NOT COMMAND tidefang_gl_test_env)
  function(tidefang_gl_test_env name)
    if(NOT TARGET test_${name})
      return()
    endif()
    set(script "${CMAKE_CURRENT_BINARY_DIR}/test_${name}_gl_env.cmake")
    set(body [=[
if(DEFINED @LIST@)
  set_tests_properties(${@LIST@} PROPERTIES ENVIRONMENT
    "SDL_VIDEODRIVER=offscreen;ALSOFT_DRIVERS=null;EGL_PLATFORM=surfaceless;ASAN_OPTIONS=detect_leaks=0")
endif()
]=])
    string(REPLACE "@LIST@" "test_${name}_TESTS" body "${body}")
    file(WRITE "${script}" "${body}")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
  endfunction()
endif()

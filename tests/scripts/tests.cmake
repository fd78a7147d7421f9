# The checked-in scenes, prefabs and timelines that the generators in scripts/ write are what they
# write today.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  add_test(NAME generated_assets COMMAND ${Python3_EXECUTABLE} -B ${CMAKE_CURRENT_LIST_DIR}/check_generated.py)
endif()

# The docs pictures' script (scripts/docs_images.sh) still runs: a few of its runs at one size.
if(TARGET tidefang)
  add_test(NAME docs_images_script COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/docs_images_test.sh $<TARGET_FILE:tidefang>)
  # The game draws with Mesa, whose driver modules leak by design (see tidefang_gl_test_env).
  set_tests_properties(docs_images_script PROPERTIES TIMEOUT 120
    ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=path_list_append:detect_leaks=0")
endif()

# The web libraries' script: both formats of apt sources read from fixture folders, and the
# version it builds when the archive has moved on (a stand-in apt-cache; nothing of the machine's
# apt is read or changed).
find_program(TIDEFANG_DPKG dpkg)
if(TIDEFANG_DPKG)
  add_test(NAME web_deps_script COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/web_deps_test.sh)
endif()

# The packages' script on a machine without root or sudo: one line naming what to install.
add_test(NAME setup_script_without_root COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/setup_test.sh)

# scripts/digest_diff.py against the digests of real runs (--digest).
if(TARGET tidefang AND Python3_Interpreter_FOUND)
  add_test(NAME digest_diff_script COMMAND ${Python3_EXECUTABLE} -B ${CMAKE_CURRENT_LIST_DIR}/digest_diff_test.py $<TARGET_FILE:tidefang>)
endif()

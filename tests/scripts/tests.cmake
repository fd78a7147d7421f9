# The checked-in scenes, prefabs and timelines that the generators in scripts/ write are what they
# write today.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  add_test(NAME generated_assets COMMAND ${Python3_EXECUTABLE} -B ${CMAKE_CURRENT_LIST_DIR}/check_generated.py)
endif()

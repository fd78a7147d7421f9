# Runs `tidefang check` over assets/scenes and assets/prefabs (the scene list is not a scene).
file(GLOB scenes "${ASSETS}/scenes/*.json")
file(GLOB prefabs "${ASSETS}/prefabs/*.json")
list(FILTER scenes EXCLUDE REGEX "/list\\.json$")
execute_process(COMMAND "${TIDEFANG}" check ${scenes} ${prefabs} RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "tidefang check failed (exit ${code})")
endif()

# Runs `tidefang check` over assets/scenes (the scene list among them) and assets/prefabs.
file(GLOB scenes "${ASSETS}/scenes/*.json")
file(GLOB prefabs "${ASSETS}/prefabs/*.json")
execute_process(COMMAND "${TIDEFANG}" check ${scenes} ${prefabs} RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "tidefang check failed (exit ${code})")
endif()

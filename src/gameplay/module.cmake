# Gameplay: the driver, level scripts, kill tally and gameplay screens.
tidefang_game_sources(gameplay
  GamePlayHandler.cpp
  HudLayout.cpp
  HuntLevels.cpp
  KillFeedback.cpp
  Level1Handler.cpp
  Level2Handler.cpp
  LevelData.cpp
  LevelModes.cpp
  LevelReferences.cpp
  LevelResults.cpp
  ModeSetup.cpp
  ObjectiveCount.cpp
  SharkStats.cpp
  UIManager.cpp)
target_link_libraries(tidefang_game PUBLIC tf_core tf_timeline tf_render tf_ui tf_hud tf_physics)
# The folder registers its own components.
tidefang_game_sources(gameplay Registration.cpp)

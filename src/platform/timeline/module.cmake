# The cut-scene player: timelines of transform and activation tracks, played in game time.
tidefang_module(NAME timeline
  SOURCES Timeline.cpp CutscenePlayer.cpp
  DEPENDS core)

# HUD navigation markers over the main camera's projection, drawn by the UI painter.
tidefang_module(NAME hud
  SOURCES HudMarker.cpp
  DEPENDS core ui render)

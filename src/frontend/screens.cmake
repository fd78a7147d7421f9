# The splash with consent, the menus, mode and level selection and the loading screen.
tidefang_game_sources(frontend
  ButtonLooks.cpp
  CanvasFit.cpp
  LevelCards.cpp
  LevelSelectionHandler.cpp
  LoadingHandler.cpp
  LockedEntries.cpp
  MainMenuHandler.cpp
  MenuBackKey.cpp
  MenuPanel.cpp
  MenuSettings.cpp
  OpenLink.cpp
  ModeSelectionHandler.cpp
  PrivacyPolicyBase.cpp
  SelectionButtons.cpp
  SplashLoading.cpp
  UprightLayout.cpp)
target_link_libraries(tidefang_game PUBLIC tf_core tf_ui)

tidefang_test(NAME frontend_screens
  SOURCES frontend/screens/SplashTest.cpp frontend/screens/LoadingTest.cpp
          frontend/screens/MainMenuTest.cpp frontend/screens/SelectionTest.cpp
          frontend/screens/AloneTest.cpp frontend/screens/FitTest.cpp frontend/screens/SelectionRecordsTest.cpp
          frontend/screens/ThumbTest.cpp
  LINK tidefang_app)

tidefang_test(NAME creatures_ai
  SOURCES creatures/ai/CreaturesTest.cpp
  LINK tidefang_app)

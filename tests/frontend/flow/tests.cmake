tidefang_test(NAME frontend_flow
  SOURCES frontend/flow/FlowTest.cpp
  LINK tidefang_app)

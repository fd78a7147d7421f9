# The page's URL parameters as command-line options: the web build's own code that runs anywhere.
tidefang_test(NAME web_arguments
  SOURCES web/WebArgumentsTest.cpp
  LINK tidefang_app)
if(TARGET test_web_arguments)
  target_sources(test_web_arguments PRIVATE "${CMAKE_SOURCE_DIR}/src/web/WebArguments.cpp")
endif()

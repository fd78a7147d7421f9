tidefang_test(NAME singleton
  SOURCES foundation/singleton/SingletonXTest.cpp
  LINK tf_core)

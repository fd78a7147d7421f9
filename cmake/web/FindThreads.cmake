# The web build runs on the browser's main thread alone (no shared memory, so no isolation
# headers); code that would start a thread has a main-thread form there.
if(NOT TARGET Threads::Threads)
  add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
endif()
set(Threads_FOUND TRUE)
set(CMAKE_THREAD_LIBS_INIT "")

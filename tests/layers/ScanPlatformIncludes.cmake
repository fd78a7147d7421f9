# cmake -DROOT=<src/platform> -P ScanPlatformIncludes.cmake
# Every quoted include in platform code is spelled "platform/...": a relative path could climb
# into the game folders, which the include roots alone cannot stop.
file(GLOB_RECURSE sources "${ROOT}/*.h" "${ROOT}/*.cpp")
set(bad "")
foreach(source IN LISTS sources)
  file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${line}")
    if(NOT header MATCHES "^platform/" OR header MATCHES "(^|/)\\.\\.(/|$)")
      file(RELATIVE_PATH rel "${ROOT}/.." "${source}")
      string(APPEND bad "\n  ${rel}: \"${header}\"")
    endif()
  endforeach()
endforeach()
if(bad)
  message(FATAL_ERROR "platform code includes outside platform/ (spell it \"platform/...\"):${bad}")
endif()

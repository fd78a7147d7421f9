# cmake -DBUILD=<dir> -DTARGET=<target> -DEXPECT=builds|refused|opened -DWHAT=<header|folder>
#       -DOBJECTS=<object> -DCHECK=<opened_headers.py> -DPYTHON=<python3> -DSRC=<src> -P ExpectCompile.cmake
# Builds one probe target of the layers tests.
#   builds   it must build;
#   refused  it passes only when the compiler stops at WHAT (a header) not being found, so that a
#            probe broken in any other way does not pass for a refusal;
#   opened   it must build, and the check of what its compiler opened must refuse it as code of WHAT
#            (a folder).
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${BUILD}" --target "${TARGET}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(EXPECT STREQUAL "builds" OR EXPECT STREQUAL "opened")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${TARGET} should build:\n${out}")
  endif()
  if(EXPECT STREQUAL "opened")
    file(RELATIVE_PATH object "${BUILD}" "${OBJECTS}")
    execute_process(COMMAND "${PYTHON}" "${CHECK}" "${BUILD}" "${SRC}" --object "${object}" --as "${WHAT}" --expect-refused
      RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "${out}")
    endif()
    message(STATUS "${out}")
  endif()
elseif(EXPECT STREQUAL "refused")
  if(rc EQUAL 0)
    message(FATAL_ERROR "${TARGET} built: it reached ${WHAT}, which its layer must not see")
  endif()
  string(REGEX MATCH "${WHAT}[^\n]*(No such file|file not found)" refused "${out}")
  if(NOT refused)
    message(FATAL_ERROR "${TARGET} failed, but not for want of ${WHAT}:\n${out}")
  endif()
  message(STATUS "refused as expected: ${refused}")
else()
  message(FATAL_ERROR "EXPECT must be builds, refused or opened, not '${EXPECT}'")
endif()

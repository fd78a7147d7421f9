# cmake -DBUILD=<dir> -DTARGET=<target> -DEXPECT=builds|refused [-DMISSING=<header>] -P ExpectCompile.cmake
# Builds one probe target of the layers tests. "refused" passes only when the compiler stops at
# MISSING not being found, so that a probe broken in any other way does not pass for a refusal.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${BUILD}" --target "${TARGET}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(EXPECT STREQUAL "builds")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${TARGET} should build:\n${out}")
  endif()
elseif(EXPECT STREQUAL "refused")
  if(rc EQUAL 0)
    message(FATAL_ERROR "${TARGET} built: it reached ${MISSING}, which its layer must not see")
  endif()
  string(REGEX MATCH "${MISSING}[^\n]*(No such file|file not found)" refused "${out}")
  if(NOT refused)
    message(FATAL_ERROR "${TARGET} failed, but not for want of ${MISSING}:\n${out}")
  endif()
  message(STATUS "refused as expected: ${refused}")
else()
  message(FATAL_ERROR "EXPECT must be builds or refused, not '${EXPECT}'")
endif()

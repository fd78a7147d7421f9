# Builds the package into WORK, runs lintian on it (every error and warning fails), then unpacks it
# and runs the game from usr/games: it must find the assets the package installed.

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(COMMAND "${CPACK}" -G DEB -B "${WORK}" WORKING_DIRECTORY "${BUILD_DIR}"
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE out)
file(GLOB debs "${WORK}/*.deb")
list(LENGTH debs count)
if(NOT code EQUAL 0 OR NOT count EQUAL 1)
  message(FATAL_ERROR "cpack failed (exit ${code}, ${count} packages):\n${out}")
endif()

execute_process(COMMAND "${LINTIAN}" --fail-on error,warning ${debs}
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("lintian:\n${out}")
if(NOT code EQUAL 0 OR out MATCHES "(^|\n)[EW]: ")
  message(FATAL_ERROR "lintian finds faults in ${debs} (exit ${code}):\n${out}${err}")
endif()

set(root "${WORK}/root")
execute_process(COMMAND "${DPKG_DEB}" -x ${debs} "${root}" RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "dpkg-deb cannot unpack ${debs}")
endif()
foreach(file usr/games/tidefang usr/share/man/man6/tidefang.6.gz usr/share/doc/tidefang/copyright
             usr/share/doc/tidefang/changelog.gz usr/share/tidefang/assets/scenes/list.json)
  if(NOT EXISTS "${root}/${file}")
    message(FATAL_ERROR "the package has no ${file}")
  endif()
endforeach()

# Without TIDEFANG_ASSETS or --assets the game looks for its assets from its own folder. A scene
# that only the unpacked assets have shows that it found them (and not the source tree's).
set(scenes "${root}/usr/share/tidefang/assets/scenes")
file(COPY_FILE "${scenes}/Splash.json" "${scenes}/PackageProbe.json")
file(READ "${scenes}/list.json" list)
string(JSON n LENGTH "${list}" scenes)
string(JSON list SET "${list}" scenes ${n} "\"PackageProbe\"")
file(WRITE "${scenes}/list.json" "${list}")
unset(ENV{TIDEFANG_ASSETS})
execute_process(COMMAND "${root}/usr/games/tidefang" --headless --scene PackageProbe --frames 3 --data-dir "${WORK}/data"
                        --dump "${WORK}/dump.json"
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the installed game does not find its assets (exit ${code}):\n${out}")
endif()
file(READ "${WORK}/dump.json" dump)
if(NOT dump MATCHES "\"PackageProbe\"")
  message(FATAL_ERROR "the installed game did not open the scene of its own assets:\n${out}")
endif()
file(REMOVE_RECURSE "${WORK}")

# Writes the manual page tidefang(6), gzipped, from what `tidefang --help` prints, so the page
# never falls behind the options. Run as a script:
#   cmake -DTIDEFANG=<executable> -DVERSION=<version> -DOUT=<file.6.gz> -P ManPage.cmake

execute_process(COMMAND "${TIDEFANG}" --help OUTPUT_VARIABLE help RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "manual page: ${TIDEFANG} --help failed (exit ${code})")
endif()

# Text as roff shows it: backslashes and hyphens escaped, no line starting with a control character.
function(roff out text)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "^([.'])" "\\\\&\\1" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

string(REPLACE ";" "\\;" help "${help}")
string(REPLACE "\n" ";" lines "${help}")
set(synopsis "")
set(options "")
set(in_usage ON)
foreach(line IN LISTS lines)
  if(in_usage)
    if(line STREQUAL "")
      set(in_usage OFF)
      continue()
    endif()
    string(REGEX REPLACE "^(usage:)? +" "" line "${line}")
    # "tidefang prefs list|get KEY   what it does": the command, then what it is for
    if(line MATCHES "^([^ ].*[^ ])   +(.*)$")
      roff(command "${CMAKE_MATCH_1}")
      roff(what "${CMAKE_MATCH_2}")
      string(APPEND synopsis ".TP\n.B ${command}\n${what}\n")
    else()
      roff(command "${line}")
      string(APPEND synopsis ".TP\n.B ${command}\n")
    endif()
  elseif(line MATCHES "^  (-[^ ].*[^ ])  +(.*)$")
    roff(option "${CMAKE_MATCH_1}")
    roff(what "${CMAKE_MATCH_2}")
    string(APPEND options ".TP\n.B ${option}\n${what}\n")
  endif()
endforeach()
if(synopsis STREQUAL "" OR options STREQUAL "")
  message(FATAL_ERROR "manual page: `tidefang --help` no longer has a usage block and options")
endif()

file(WRITE "${OUT}.in" ".TH TIDEFANG 6 \"\" \"Tidefang ${VERSION}\" \"Games\"
.SH NAME
tidefang \\- single\\-player action game: you are a shark
.SH SYNOPSIS
.B tidefang
.RI [ options ]
.br
.B tidefang
.I command
.RI [ arguments ]
.SH DESCRIPTION
You are a shark: swim where the orbiting camera looks, sprint, lunge and bite. Each level asks for
one thing: eat fish, hunt the swimmers at the surface, wreck the enemy boat or kill the boss. Without
options the game opens its window; the commands below look after its files and its scenes.
.SH COMMANDS
${synopsis}.SH OPTIONS
${options}.SH FILES
.TP
.I ~/.local/share/tidefang
The data folder (\\fB$XDG_DATA_HOME/tidefang\\fR when that is set): the progress and settings
store, the return reminders and the window's place.
.TP
.I /usr/share/tidefang/assets
Scenes, prefabs and settings.
.SH SEE ALSO
The guides in
.IR /usr/share/doc/tidefang .
")
execute_process(COMMAND gzip -9nc "${OUT}.in" OUTPUT_FILE "${OUT}" RESULT_VARIABLE code)
file(REMOVE "${OUT}.in")
if(NOT code EQUAL 0)
  message(FATAL_ERROR "manual page: gzip failed (exit ${code})")
endif()

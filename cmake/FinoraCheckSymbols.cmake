# The build step that keeps the program's connection and the engines' own APIs out of a window library:
# cmake -DFINORA_LIBRARY=<library> -DFINORA_FOLDER=<its folder> -DFINORA_NM=<nm>
#   -P FinoraCheckSymbols.cmake <the library's object files>
# A window file may declare DBConnection() or an engine's function itself and pass every include
# check; what its object calls it cannot hide. Run before the library links, which it stops when an
# object refers to DBConnection(), to SQLite's C API (sqlite3_*) or to ODBC's (SQL*) and no object
# of the library defines it. A static
# build would resolve an engine's call at the program's link, where no shared library's
# --no-undefined stops it.
cmake_minimum_required(VERSION 3.25)

set(objects "")
set(after_script FALSE)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(index RANGE 1 ${last})
  if(after_script)
    list(APPEND objects "${CMAKE_ARGV${index}}")
  elseif(CMAKE_ARGV${index} STREQUAL "-P")
    set(after_script TRUE)
  endif()
endforeach()
# The first is the script.
list(REMOVE_AT objects 0)
# The lines nm prints with <options> for the objects, one a list element, into <result>.
function(finora_nm result)
  execute_process(COMMAND ${FINORA_NM} ${ARGN} ${objects} OUTPUT_VARIABLE lines RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${FINORA_NM} could not read the objects of ${FINORA_LIBRARY}")
  endif()
  string(REPLACE ";" "," lines "${lines}")
  string(REPLACE "\n" ";" lines "${lines}")
  set(${result} "${lines}" PARENT_SCOPE)
endfunction()

finora_nm(symbols --undefined-only --print-file-name)
# What the library defines itself is its own, whatever its name: a helper one file calls and a
# sibling file defines is no engine's.
finora_nm(defined --defined-only --format=just-symbols)
# The one name the program's connection has, Connection &DBConnection() mangled, and the engines'
# C functions, which are not mangled.
list(FILTER symbols INCLUDE REGEX ":[ \t]+U (_Z12DBConnectionv|sqlite3_[A-Za-z0-9_]+|SQL[A-Z][A-Za-z]*)$")
set(faults "")
foreach(symbol ${symbols})
  string(REGEX REPLACE ":[ \t]+U .*$" "" object "${symbol}")
  string(REGEX REPLACE "^.*:[ \t]+U " "" called "${symbol}")
  if(called IN_LIST defined)
    continue()
  endif()
  get_filename_component(source ${object} NAME)
  string(REGEX REPLACE "\\.o(bj)?$" "" source "${source}")
  if(called STREQUAL "_Z12DBConnectionv")
    set(called "DBConnection()")
  else()
    set(called "the database engine's ${called}()")
  endif()
  string(APPEND faults "\n  ${FINORA_FOLDER}/${source} of the window library ${FINORA_LIBRARY} calls ${called}: a window leaves the database to its documents")
endforeach()
if(faults)
  message(FATAL_ERROR "A window library reaches past its documents:${faults}")
endif()

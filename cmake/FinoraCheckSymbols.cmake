# The build step that keeps the program's connection out of a window library:
# cmake -DFINORA_LIBRARY=<library> -DFINORA_FOLDER=<its folder> -DFINORA_NM=<nm>
#   -P FinoraCheckSymbols.cmake <the library's object files>
# A window file may declare DBConnection() itself and pass every include check; what its object
# calls it cannot hide. Run before the library links, which it stops when an object refers to
# DBConnection().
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
execute_process(COMMAND ${FINORA_NM} --undefined-only --print-file-name ${objects}
                OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${FINORA_NM} could not read the objects of ${FINORA_LIBRARY}")
endif()
string(REPLACE ";" "," symbols "${symbols}")
string(REPLACE "\n" ";" symbols "${symbols}")
# The one name the program's connection has: Connection &DBConnection(), mangled.
list(FILTER symbols INCLUDE REGEX ":[ \t]+U _Z12DBConnectionv$")
set(faults "")
foreach(symbol ${symbols})
  string(REGEX REPLACE ":[ \t]+U .*$" "" object "${symbol}")
  get_filename_component(source ${object} NAME)
  string(REGEX REPLACE "\\.o(bj)?$" "" source "${source}")
  string(APPEND faults "\n  ${FINORA_FOLDER}/${source} of the window library ${FINORA_LIBRARY} calls DBConnection(): a window leaves the database to its documents")
endforeach()
if(faults)
  message(FATAL_ERROR "A window library calls the program's connection:${faults}")
endif()

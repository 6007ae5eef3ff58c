# The check that keeps the program's connection and the engines' own APIs out of a window library,
# with FINORA_LIBRARY, FINORA_FOLDER, FINORA_NM, FINORA_CXXFILT, FINORA_ENGINE_EXPORTS (the engines'
# export list), FINORA_ENTRY_OBJECTS and <objects> set: cmake/FinoraCheckLink.cmake includes it.
# A window file may declare DBConnection() or an engine's function itself and pass every include
# check; what its object names it cannot hide. Run before the library links, which it stops when an
# object calls or defines a name a database engine exports (SQLite's, ODBC's, as configuring read their
# export lists) or one the program's connection, record sets and DBConnection() define (their objects
# are the entry points). A definition counts as much as a call, whatever its binding: a weak one binds
# a sibling's call to the program's own in the client, a file-local one does not keep a sibling's call
# from the engine, and in a shared build a window's own engine function replaces the engine's for the
# whole client.
# The lines nm prints in its portable format with <options> for <files>, one a list element.
function(finora_nm result files)
  execute_process(COMMAND ${FINORA_NM} -P ${ARGN} ${files} OUTPUT_VARIABLE lines RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${FINORA_NM} could not read ${files}")
  endif()
  string(REPLACE ";" "," lines "${lines}")
  string(REPLACE "\n" ";" lines "${lines}")
  set(${result} "${lines}" PARENT_SCOPE)
endfunction()

file(STRINGS ${FINORA_ENGINE_EXPORTS} engine_exports)
finora_nm(entry_lines "${FINORA_ENTRY_OBJECTS}" --defined-only --extern-only)
# What they define for good; their weak copies of inline and template code are anyone's.
list(FILTER entry_lines INCLUDE REGEX "^[^ ]+ [TDBR] ")
list(TRANSFORM entry_lines REPLACE " .*$" "")

finora_nm(lines "${objects}" -A)
# Only a C name can be an engine's, and the entry points' names all hold one of these; the rest
# needs no lookup.
list(FILTER lines INCLUDE REGEX ": ([^_.][^ ]*|_[^Z][^ ]*|_Z[^ ]*(Connection|Recordset|Transaction)[^ ]*) [A-Za-z]")
set(faults "")
foreach(line ${lines})
  if(NOT line MATCHES "^(.*): ([^ ]+) ([A-Za-z])")
    continue()
  endif()
  set(object ${CMAKE_MATCH_1})
  set(symbol ${CMAKE_MATCH_2})
  set(verb defines)
  if(CMAKE_MATCH_3 STREQUAL "U")
    set(verb calls)
  endif()
  if(symbol IN_LIST entry_lines)
    set(named ${symbol})
    if(FINORA_CXXFILT)
      execute_process(COMMAND ${FINORA_CXXFILT} ${symbol} OUTPUT_VARIABLE named OUTPUT_STRIP_TRAILING_WHITESPACE)
    endif()
  elseif(symbol IN_LIST engine_exports)
    set(named "the database engine's ${symbol}()")
  else()
    continue()
  endif()
  get_filename_component(source ${object} NAME)
  string(REGEX REPLACE "\\.o(bj)?$" "" source "${source}")
  string(APPEND faults "\n  ${FINORA_FOLDER}/${source} of the window library ${FINORA_LIBRARY} ${verb} ${named}: a window leaves the database to its documents")
endforeach()
if(faults)
  message(FATAL_ERROR "A window library reaches past its documents:${faults}")
endif()

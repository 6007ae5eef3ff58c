# The check of the headers a window library's objects read, as the compiler itself listed them
# (cmake/keep-headers.sh keeps each object's dependency file as <object>.headers), with
# FINORA_LIBRARY, FINORA_LAYERS (what configuring wrote), FINORA_REACHED (what the include check's
# walk reached), FINORA_BINARY_DIR and <objects> set: cmake/FinoraCheckLink.cmake includes it.
# Run before the library links, which it stops when an object read a database header (the
# connection, record sets, Qt Sql, an engine's own API), or a header of ours that the include check's
# reading of the source did not reach: the text read there missed what the compiler read, so its
# verdict on that source does not hold.
include(${FINORA_LAYERS})
include(${FINORA_REACHED})
include(${CMAKE_CURRENT_LIST_DIR}/FinoraIncludes.cmake)

set(folder ${FINORA_${FINORA_LIBRARY}_FOLDER})
set(sources ${FINORA_${FINORA_LIBRARY}_SOURCES})
set(layers ${FINORA_BINARY_DIR}/layers)
string(ASCII 1 blank)

# The files of ours every source reaches: what a generated object (moc's) may read.
set(reached_by_any "")
foreach(source ${sources})
  get_property(reached GLOBAL PROPERTY "finora_reached:${source}")
  list(APPEND reached_by_any ${reached})
endforeach()
list(REMOVE_DUPLICATES reached_by_any)

# The files <object> read, as its dependency file lists them, into <result>.
function(finora_headers_read object result)
  file(READ ${object}.headers text)
  # Make's rule: the object, a colon, the files; a backslash ends a continued line, and a blank
  # within a name is escaped.
  string(REPLACE "\\\n" " " text "${text}")
  string(REPLACE "\\ " "${blank}" text "${text}")
  string(FIND "${text}" ": " colon)
  math(EXPR colon "${colon} + 2")
  string(SUBSTRING "${text}" ${colon} -1 text)
  string(STRIP "${text}" text)
  string(REGEX REPLACE "[ \t\n]+" ";" files "${text}")
  list(TRANSFORM files REPLACE "${blank}" " ")
  set(${result} "${files}" PARENT_SCOPE)
endfunction()

# <text> with the characters a regular expression takes as its own escaped, into <result>.
function(finora_regex_escaped text result)
  string(REGEX REPLACE "([][+.*()^$?|\\])" "\\\\\\1" text "${text}")
  set(${result} "${text}" PARENT_SCOPE)
endfunction()
finora_regex_escaped("${layers}" layers_pattern)
file(REAL_PATH "${FINORA_SOURCE_DIR}/src" source_root)
finora_regex_escaped("${source_root}/" sources_pattern)
set(database_header "/QtSql/|/${FINORA_ENGINE_HEADER}$")

set(faults "")
foreach(object ${objects})
  get_filename_component(name ${object} NAME)
  string(REGEX REPLACE "\\.o(bj)?$" "" source "${name}")
  if(object MATCHES "/layers/units/${FINORA_LIBRARY}/[^/]+$" AND source IN_LIST sources)
    set(who "${folder}/${source} of the window library ${FINORA_LIBRARY}")
    get_property(reached GLOBAL PROPERTY "finora_reached:${source}")
  else()
    set(who "${name} of the window library ${FINORA_LIBRARY}")
    set(reached ${reached_by_any})
  endif()
  if(NOT EXISTS ${object}.headers AND NOT object MATCHES "/CMakeFiles/${FINORA_LIBRARY}\\.dir/")
    string(APPEND faults "\n  ${FINORA_LIBRARY} links ${name}, which another target compiled without the list of the headers it read: a window library links the objects of its own sources")
    continue()
  endif()
  if(NOT EXISTS ${object}.headers OR NOT ${object}.headers IS_NEWER_THAN ${object})
    string(APPEND faults "\n  ${who} was compiled without the list of the headers it read: build it again")
    continue()
  endif()
  finora_headers_read(${object} files)
  # The first is the file compiled, which no include brought in (ui/KeptStartUps.cpp, compiled
  # into every library linking the ui library).
  list(REMOVE_AT files 0)
  # A path through "." or "..", or a link of a library's include folder, is judged where it leads:
  # a file a library lists may be a link itself, to another library's header or the system's.
  set(plain ${files})
  set(linked "/\\.\\.?/|^${layers_pattern}/finora_")
  list(FILTER plain EXCLUDE REGEX "${linked}")
  list(FILTER files INCLUDE REGEX "${linked}")
  foreach(file ${files})
    file(REAL_PATH "${file}" file)
    list(APPEND plain ${file})
  endforeach()
  set(refused ${plain})
  list(FILTER refused INCLUDE REGEX "${database_header}")
  # Ours when it leads into src/; the system's headers are none of ours.
  set(ours "")
  list(FILTER plain EXCLUDE REGEX "^/usr/")
  foreach(file ${plain})
    file(REAL_PATH "${file}" file)
    if(file MATCHES "^${sources_pattern}(.+)$")
      list(APPEND ours ${CMAKE_MATCH_1})
    endif()
  endforeach()
  set(reads_refused "")
  foreach(file ${refused})
    get_filename_component(file_name ${file} NAME)
    list(APPEND reads_refused "<${file_name}>")
  endforeach()
  foreach(file ${ours})
    if(file MATCHES "${FINORA_OUR_DATABASE_HEADER}")
      list(APPEND reads_refused ${file})
    elseif(NOT file IN_LIST reached)
      string(APPEND faults "\n  ${who} reads ${file} as compiled, which its includes as the check read them do not reach: write the include plainly")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES reads_refused)
  foreach(header ${reads_refused})
    string(APPEND faults "\n  ${who} reads ${header} as compiled: a window leaves the database to its documents")
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "A window library reads past its documents:${faults}")
endif()

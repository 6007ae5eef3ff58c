# The build step that checks one library's includes: cmake -DFINORA_LIBRARY=<library>
# -DFINORA_LAYERS=<what configuring wrote> -DFINORA_STAMP=<file> -P FinoraCheckLibrary.cmake
# Touches <file> when the library passes, and writes beside it, as <file>.d, every file it
# read, so the step runs again when any of them changes; for a window library, as <file>.reached,
# the files of ours each of its sources reaches.
cmake_minimum_required(VERSION 3.25)
include(${FINORA_LAYERS})
include(${CMAKE_CURRENT_LIST_DIR}/FinoraIncludes.cmake)

file(REMOVE ${FINORA_STAMP})
set(faults "")
finora_check_library_includes(${FINORA_LIBRARY} faults)
if(faults)
  message(FATAL_ERROR "The layers' includes and links disagree:${faults}")
endif()
# What the text walk reached from each source of a window library, for the check of its objects.
if(NOT FINORA_${FINORA_LIBRARY}_CORE)
  set(reached "")
  foreach(source ${FINORA_${FINORA_LIBRARY}_SOURCES})
    get_property(files GLOBAL PROPERTY "finora_reached:${source}")
    string(APPEND reached "set_property(GLOBAL PROPERTY \"finora_reached:${source}\" \"${files}\")\n")
  endforeach()
  file(WRITE ${FINORA_STAMP}.reached "${reached}")
endif()
get_property(read GLOBAL PROPERTY finora_files_read)
list(TRANSFORM read REPLACE " " "\\\\ ")
list(JOIN read " \\\n  " read)
file(WRITE ${FINORA_STAMP}.d "${FINORA_STAMP}: \\\n  ${read}\n")
file(TOUCH ${FINORA_STAMP})

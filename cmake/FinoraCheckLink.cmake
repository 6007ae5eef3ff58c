# The check of what a window library links, run by its link launcher (cmake/check-link.sh):
# cmake -DFINORA_SETTINGS=<file> -P FinoraCheckLink.cmake -- <link command>
# Reads every object the command takes, whatever put it there: the library's own sources, another
# target's objects ($<TARGET_OBJECTS:...> among its sources), a file in its options or response
# file. The settings, written when CMake generates, name the library and what the checks of its
# objects need (cmake/FinoraCheckHeaders.cmake, cmake/FinoraCheckSymbols.cmake).
cmake_minimum_required(VERSION 3.25)
include(${FINORA_SETTINGS})
include(${CMAKE_CURRENT_LIST_DIR}/FinoraScriptArguments.cmake)
finora_script_arguments(command)
# The "--" that keeps CMake from reading the command as its own options.
list(POP_FRONT command)

# The files the command names: its arguments, those of its response files (@file), and the ones
# it passes on to the linker (-Wl,a,b).
set(named "")
foreach(argument ${command})
  if(argument MATCHES "^@(.+)$" AND EXISTS "${CMAKE_MATCH_1}")
    file(READ "${CMAKE_MATCH_1}" text)
    separate_arguments(listed UNIX_COMMAND "${text}")
    list(APPEND named ${listed})
  elseif(argument MATCHES "^-Wl,(.*)$")
    string(REPLACE "," ";" passed "${CMAKE_MATCH_1}")
    list(APPEND named ${passed})
  else()
    list(APPEND named "${argument}")
  endif()
endforeach()

# An object is a relocatable ELF file, whatever its name.
set(objects "")
foreach(file ${named})
  get_filename_component(file "${file}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_BINARY_DIR})
  if(NOT EXISTS "${file}" OR IS_DIRECTORY "${file}")
    continue()
  endif()
  file(READ "${file}" head LIMIT 18 HEX)
  if(head MATCHES "^7f454c46[0-9a-f]*0100$")
    list(APPEND objects "${file}")
  endif()
endforeach()
if(objects)
  include(${CMAKE_CURRENT_LIST_DIR}/FinoraCheckHeaders.cmake)
  include(${CMAKE_CURRENT_LIST_DIR}/FinoraCheckSymbols.cmake)
endif()

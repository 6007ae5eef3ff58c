# The libraries of src/ and the checks that keep their graph true. What a library links is
# checked when configuring; what its sources include, by a build step of each library that runs
# again whenever a file it read changes (cmake/FinoraCheckLibrary.cmake); and, by the launcher of a
# window library's link on every object the link takes (cmake/FinoraCheckLink.cmake), that none read
# a database header as compiled (cmake/FinoraCheckHeaders.cmake) nor calls or defines DBConnection()
# or a database engine's C function (cmake/FinoraCheckSymbols.cmake).

include(${CMAKE_CURRENT_LIST_DIR}/FinoraIncludes.cmake)

# The sources whose objects define the program's entry points to the database: the connection, its
# record sets and transactions, and the one connection the program holds.
set(FINORA_ENTRY_SOURCES db/Connection.cpp db/Recordset.cpp session/core/DbConnection.cpp)
set(FINORA_ENGINE_EXPORTS ${CMAKE_BINARY_DIR}/layers/engine-exports.txt)
get_filename_component(finora_binutils ${CMAKE_NM} DIRECTORY)
find_program(FINORA_CXXFILT c++filt HINTS ${finora_binutils})

# finora_library(<name> SOURCES <files of this folder> LINKS <targets>)
# Makes finora_<name> from files of the calling folder. The library gets an include
# folder of its own, layers/finora_<name>/<folder>/, holding links to its listed files
# only, and each source is compiled through its link there (from a one-line unit, so
# that no tool resolves the link first): a header is found by its bare name only in
# the library that lists it, and as "<folder>/<file>" only where its library is
# linked. The header folders of the Qt modules it does not link refuse to be
# included. So the compiler refuses what the check of its includes refuses.
function(finora_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LINKS")
  # The folder below src/, as headers are named: "db", "payment/core".
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  set(library finora_${name})
  # One folder, one library, named after it: src/payment/core holds finora_payment_core.
  string(REPLACE "/" "_" expected ${folder})
  if(NOT name STREQUAL expected)
    message(FATAL_ERROR "src/${folder}/CMakeLists.txt makes finora_${name}: the library of this folder is finora_${expected}")
  endif()
  set(include_dir ${CMAKE_BINARY_DIR}/layers/${library})
  set(unit_dir ${CMAKE_BINARY_DIR}/layers/units/${library})
  # Made afresh when the listed files change, so a file moved to another library leaves no
  # link behind; left alone otherwise, so a configuration touches nothing.
  set(listed "${CMAKE_CURRENT_SOURCE_DIR}: ${arg_SOURCES}")
  finora_holds(${include_dir}.listed "${listed}" unchanged)
  set(changed FALSE)
  if(NOT unchanged OR NOT IS_DIRECTORY ${include_dir})
    set(changed TRUE)
    file(REMOVE_RECURSE ${include_dir})
    file(MAKE_DIRECTORY ${include_dir}/${folder})
  endif()
  set(units "")
  foreach(source ${arg_SOURCES})
    if(source MATCHES "\\.cpp$")
      list(APPEND units ${unit_dir}/${source})
    else()
      list(APPEND units ${include_dir}/${folder}/${source})
    endif()
    if(changed)
      file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${source} ${include_dir}/${folder}/${source} SYMBOLIC)
      if(source MATCHES "\\.cpp$")
        # Rewritten only when it changes, so that its object is not rebuilt.
        file(CONFIGURE OUTPUT ${unit_dir}/${source} CONTENT "#include \"${include_dir}/${folder}/${source}\"\n")
      endif()
    endif()
    set_property(GLOBAL PROPERTY "finora_owner:${folder}/${source}" ${library})
  endforeach()
  if(changed)
    file(WRITE ${include_dir}.listed "${listed}")
  endif()
  add_library(${library} ${FINORA_LIBRARY_TYPE} ${units})
  target_include_directories(${library} PUBLIC ${include_dir})
  # No library exports through a macro of its own, so its objects are the same static and shared,
  # and a build folder switched between the two need only link again (as tests/layers does).
  set_target_properties(${library} PROPERTIES DEFINE_SYMBOL "")
  # The database engine stays with the library that wraps it: nothing that links that library
  # links the engine too, so a shared window library cannot call it by a hand-made declaration.
  # OpenSSL, which the database library alone uses, stays there too.
  set(engine ${arg_LINKS})
  list(FILTER engine INCLUDE REGEX "^(SQLite|ODBC|OpenSSL)::")
  set(passed_on ${arg_LINKS})
  list(FILTER passed_on EXCLUDE REGEX "^(SQLite|ODBC|OpenSSL)::")
  target_link_libraries(${library} PUBLIC finora_options ${passed_on} PRIVATE ${engine})
  # A shared library may otherwise leave a call to what it does not link (SQLite's own API in a
  # window) for the program to resolve.
  if(FINORA_LIBRARY_TYPE STREQUAL "SHARED")
    target_link_options(${library} PRIVATE LINKER:--no-undefined)
  endif()
  # Filled by finora_check_layers, once every library's links are known.
  target_include_directories(${library} BEFORE PRIVATE ${CMAKE_BINARY_DIR}/layers/refused/${library})
  set_property(TARGET ${library} PROPERTY finora_folder ${folder})
  set_property(TARGET ${library} PROPERTY finora_sources ${arg_SOURCES})
  set_property(TARGET ${library} PROPERTY finora_links ${arg_LINKS})
  set_property(GLOBAL APPEND PROPERTY finora_libraries ${library})
  finora_add_checks(${library} ${folder} "${arg_SOURCES}")
  get_property(folders GLOBAL PROPERTY finora_folders)
  if(NOT folder IN_LIST folders)
    set_property(GLOBAL APPEND PROPERTY finora_folders ${folder})
  endif()
endfunction()

# Whether <file> holds <content>, into <result>.
function(finora_holds file content result)
  set(written "")
  if(EXISTS ${file})
    file(READ ${file} written)
  endif()
  if(written STREQUAL content)
    set(${result} TRUE PARENT_SCOPE)
  else()
    set(${result} FALSE PARENT_SCOPE)
  endif()
endfunction()

# The build steps that check <library>: its includes before its sources compile, and for a
# window library, its objects before they link. The target finora_layers runs every include check.
function(finora_add_checks library folder sources)
  set(checked ${CMAKE_BINARY_DIR}/layers/checked)
  set(stamp ${checked}/${library}.includes)
  list(TRANSFORM sources PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DFINORA_LIBRARY=${library} -DFINORA_LAYERS=${CMAKE_BINARY_DIR}/layers/layers.cmake
            -DFINORA_STAMP=${stamp} -P ${CMAKE_SOURCE_DIR}/cmake/FinoraCheckLibrary.cmake
    DEPENDS ${sources} ${CMAKE_BINARY_DIR}/layers/layers.cmake ${CMAKE_SOURCE_DIR}/cmake/FinoraCheckLibrary.cmake
            ${CMAKE_SOURCE_DIR}/cmake/FinoraIncludes.cmake
    DEPFILE ${stamp}.d
    COMMENT "Checking the includes of ${library}")
  add_custom_target(${library}_includes DEPENDS ${stamp})
  add_dependencies(${library} ${library}_includes)
  if(NOT TARGET finora_layers)
    add_custom_target(finora_layers)
  endif()
  add_dependencies(finora_layers ${library}_includes)
  finora_is_core(${library} core)
  if(core)
    return()
  endif()
  # The objects that define the program's entry points to the database, built before the window
  # library links, as its check reads them.
  set(entry_objects "")
  foreach(entry ${FINORA_ENTRY_SOURCES})
    get_filename_component(entry_folder ${entry} DIRECTORY)
    get_filename_component(entry_name ${entry} NAME)
    string(REPLACE "/" "_" entry_library finora_${entry_folder})
    list(APPEND entry_objects "$<FILTER:$<TARGET_OBJECTS:${entry_library}>,INCLUDE,/${entry_name}\\.o$>")
    add_dependencies(${library} ${entry_library})
  endforeach()
  # As the library links or archives, so no target that links it, nor one named on its own
  # (the library, a program, a test), is built past a window that reads a database header as
  # compiled, or calls or defines the connection's or an engine's functions. The link launcher
  # checks every object the link command takes, whatever brought it there.
  # The compiler lists the headers each object read; the launcher keeps the list.
  set_property(TARGET ${library} PROPERTY CXX_COMPILER_LAUNCHER
               /bin/sh ${CMAKE_SOURCE_DIR}/cmake/keep-headers.sh ${CMAKE_CXX_COMPILER_LAUNCHER})
  set(settings ${checked}/${library}.link.cmake)
  file(GENERATE OUTPUT ${settings} CONTENT
"set(FINORA_LIBRARY ${library})
set(FINORA_FOLDER ${folder})
set(FINORA_LAYERS \"${CMAKE_BINARY_DIR}/layers/layers.cmake\")
set(FINORA_REACHED \"${stamp}.reached\")
set(FINORA_BINARY_DIR \"${CMAKE_BINARY_DIR}\")
set(FINORA_NM \"${CMAKE_NM}\")
set(FINORA_CXXFILT \"${FINORA_CXXFILT}\")
set(FINORA_ENGINE_EXPORTS \"${FINORA_ENGINE_EXPORTS}\")
set(FINORA_ENTRY_OBJECTS \"${entry_objects}\")
")
  set_property(TARGET ${library} PROPERTY RULE_LAUNCH_LINK
               "/bin/sh \"${CMAKE_SOURCE_DIR}/cmake/check-link.sh\" \"${CMAKE_COMMAND}\" \"${settings}\"")
endfunction()

# The names the database engines export, one a line, into <file>, for the check of the window
# libraries' objects: the SQLite library the build links, and the ODBC driver manager that Qt's
# ODBC driver loads. Rewritten only when they change; a changed library configures again.
function(finora_write_engine_exports file)
  find_library(FINORA_ODBC_LIBRARY NAMES odbc libodbc.so.2 libodbc.so.1)
  if(NOT FINORA_ODBC_LIBRARY)
    message(FATAL_ERROR "The ODBC driver manager (libodbc, from unixodbc) was not found: scripts/setup installs it")
  endif()
  get_target_property(sqlite SQLite::SQLite3 IMPORTED_LOCATION)
  if(NOT sqlite)
    set(sqlite ${SQLite3_LIBRARY})
  endif()
  set(names "")
  foreach(engine ${sqlite} ${FINORA_ODBC_LIBRARY})
    get_filename_component(real ${engine} REALPATH)
    set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${real})
    set(dynamic "")
    if(real MATCHES "\\.so(\\.[0-9]+)*$")
      set(dynamic -D)
    endif()
    execute_process(COMMAND ${CMAKE_NM} ${dynamic} -P --defined-only --extern-only ${real}
                    OUTPUT_VARIABLE lines RESULT_VARIABLE failed)
    if(failed OR NOT lines)
      message(FATAL_ERROR "${CMAKE_NM} could not read the exports of ${real}")
    endif()
    string(REGEX REPLACE " [^\n]*" "" lines "${lines}")
    string(APPEND names "${lines}")
  endforeach()
  finora_holds(${file} "${names}" unchanged)
  if(NOT unchanged)
    file(WRITE ${file} "${names}")
  endif()
endfunction()

# Every header of a Qt module includes the module's global header (QtGui/qtguiglobal.h):
# the library sees, ahead of Qt's own, one that stops the compilation for each module
# it does not link.
function(finora_refuse_qt_modules library qt_root qt_all qt_linked)
  set(refused_dir ${CMAKE_BINARY_DIR}/layers/refused/${library})
  set(refused "")
  foreach(module ${qt_all})
    string(TOLOWER ${module}global.h global)
    if(NOT module IN_LIST qt_linked AND EXISTS ${qt_root}/${module}/${global})
      list(APPEND refused ${module})
    endif()
  endforeach()
  # Written again only when the modules refused change, so a configuration touches nothing.
  finora_holds(${refused_dir}.modules "${refused}" unchanged)
  if(unchanged AND IS_DIRECTORY ${refused_dir})
    return()
  endif()
  file(REMOVE_RECURSE ${refused_dir})
  file(MAKE_DIRECTORY ${refused_dir})
  foreach(module ${refused})
    string(TOLOWER ${module}global.h global)
    string(REPLACE "Qt" "Qt6::" target ${module})
    file(WRITE ${refused_dir}/${module}/${global} "#error \"${library} does not link ${target}\"\n")
  endforeach()
  file(WRITE ${refused_dir}.modules "${refused}")
endfunction()

# A core library: the database, files and rows libraries, and every <subsystem>_core.
function(finora_is_core library result)
  if(library MATCHES "^finora_(base|db|files|rows|.*_core)$")
    set(${result} TRUE PARENT_SCOPE)
  else()
    set(${result} FALSE PARENT_SCOPE)
  endif()
endfunction()

# The Qt modules a library may include: those it names itself, and the ones these link in
# turn, as their header folders (QtCore, QtGui, ...). A module reached only through another
# library of ours does not count: a library names what it uses.
function(finora_qt_modules links result)
  set(pending "")
  foreach(link ${links})
    if(link MATCHES "^Qt6::[A-Za-z]+$")
      list(APPEND pending ${link})
    endif()
  endforeach()
  set(seen "")
  set(modules "")
  while(pending)
    list(POP_FRONT pending link)
    if(link IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${link})
    string(REPLACE "Qt6::" "Qt" folder ${link})
    list(APPEND modules ${folder})
    get_target_property(next ${link} INTERFACE_LINK_LIBRARIES)
    foreach(module ${next})
      if(module MATCHES "^Qt6::[A-Za-z]+$")
        list(APPEND pending ${module})
      endif()
    endforeach()
  endwhile()
  set(${result} ${modules} PARENT_SCOPE)
endfunction()

# The links a target really has, as target_link_libraries left them, whoever called it:
# what it links and what it passes on, without CMake's own markers.
function(finora_real_links library result)
  get_target_property(own ${library} LINK_LIBRARIES)
  get_target_property(passed ${library} INTERFACE_LINK_LIBRARIES)
  set(links "")
  foreach(link ${own} ${passed})
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
    if(link AND NOT link MATCHES "NOTFOUND$" AND NOT link MATCHES "^::@")
      list(APPEND links ${link})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES links)
  set(${result} ${links} PARENT_SCOPE)
endfunction()

# The folder that holds the header folders of the Qt modules (QtCore, QtGui, ...).
function(finora_qt_headers result)
  get_target_property(dirs Qt6::Core INTERFACE_INCLUDE_DIRECTORIES)
  foreach(dir ${dirs})
    if(IS_DIRECTORY ${dir}/QtCore)
      set(${result} ${dir} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "The Qt header folder holding QtCore was not found in ${dirs}")
endfunction()

# The libraries after <from> on a path of links from <from> to <to>, or nothing.
function(finora_link_path from to result)
  set(pending ${from})
  set(seen ${from})
  while(pending)
    list(POP_FRONT pending library)
    get_property(links TARGET ${library} PROPERTY finora_links)
    foreach(link ${links})
      if(NOT link MATCHES "^finora_" OR link IN_LIST seen)
        continue()
      endif()
      list(APPEND seen ${link})
      set(came_from.${link} ${library})
      if(link STREQUAL to)
        set(path "")
        while(NOT link STREQUAL from)
          list(PREPEND path ${link})
          set(link ${came_from.${link}})
        endwhile()
        set(${result} ${path} PARENT_SCOPE)
        return()
      endif()
      list(APPEND pending ${link})
    endforeach()
  endwhile()
  set(${result} "" PARENT_SCOPE)
endfunction()

# A cycle among the libraries: a static build takes it silently, and a shared one stops only
# at generation, naming targets. The folders are added after the ones they use, so each cycle
# holds a link to a library made later: that link's include is named as closing it.
function(finora_refuse_cycles libraries fault_list)
  set(refused "${${fault_list}}")
  foreach(library ${libraries})
    list(FIND libraries ${library} position)
    get_property(links TARGET ${library} PROPERTY finora_links)
    foreach(link ${links})
      list(FIND libraries ${link} link_position)
      if(link_position LESS_EQUAL position)
        continue()
      endif()
      finora_link_path(${link} ${library} path)
      if(NOT path)
        continue()
      endif()
      finora_include_into(${library} ${link} via)
      if(via)
        string(APPEND refused "\n  ${via} of ${link}")
      else()
        string(APPEND refused "\n  ${library} links ${link}")
      endif()
      foreach(step ${path})
        string(APPEND refused ", which links ${step}")
      endforeach()
      string(APPEND refused ": a cycle")
    endforeach()
  endforeach()
  set(${fault_list} "${refused}" PARENT_SCOPE)
endfunction()

# The first include by which <library> names a header of <into>: "<folder>/<file> includes
# <header>", or nothing.
function(finora_include_into library into result)
  get_property(folder TARGET ${library} PROPERTY finora_folder)
  get_property(sources TARGET ${library} PROPERTY finora_sources)
  foreach(source ${sources})
    set(unread "")
    finora_includes(${CMAKE_SOURCE_DIR}/src/${folder}/${source} "${folder}/${source} of ${library}" includes unread)
    foreach(include ${includes})
      string(REGEX REPLACE "^.(.*).$" "\\1" header "${include}")
      get_property(owner GLOBAL PROPERTY "finora_owner:${header}")
      if(owner STREQUAL into)
        set(${result} "${folder}/${source} includes ${include}" PARENT_SCOPE)
        return()
      endif()
    endforeach()
  endforeach()
  set(${result} "" PARENT_SCOPE)
endfunction()

# Fails the configuration when a library links anything its finora_library() does not list,
# when a core library links a window library or the widget modules, or when the libraries'
# links make a cycle. Writes what the build step that checks each library's includes needs to
# know of all of them (cmake/FinoraIncludes.cmake reads it), rewritten only when it changes.
function(finora_check_layers)
  finora_write_engine_exports(${FINORA_ENGINE_EXPORTS})
  get_property(libraries GLOBAL PROPERTY finora_libraries)
  get_property(folders GLOBAL PROPERTY finora_folders)
  finora_qt_headers(qt_root)
  file(GLOB qt_all RELATIVE ${qt_root} LIST_DIRECTORIES true ${qt_root}/Qt*)
  set(faults "")
  string(CONCAT layers "set(FINORA_SOURCE_DIR \"${CMAKE_SOURCE_DIR}\")\nset(FINORA_FOLDERS \"${folders}\")\n"
             "set(FINORA_QT_ROOT \"${qt_root}\")\nset(FINORA_QT_ALL \"${qt_all}\")\n")
  foreach(library ${libraries})
    get_property(folder TARGET ${library} PROPERTY finora_folder)
    get_property(sources TARGET ${library} PROPERTY finora_sources)
    get_property(links TARGET ${library} PROPERTY finora_links)
    finora_is_core(${library} core)
    finora_real_links(${library} real_links)
    foreach(link ${real_links})
      if(NOT link STREQUAL "finora_options" AND NOT link IN_LIST links)
        string(APPEND faults "\n  ${library} links ${link}, which its finora_library() in src/${folder}/CMakeLists.txt does not list")
      endif()
    endforeach()
    finora_qt_modules("${links}" qt_linked)
    finora_refuse_qt_modules(${library} ${qt_root} "${qt_all}" "${qt_linked}")
    foreach(link ${links})
      if(link MATCHES "^finora_")
        finora_is_core(${link} link_core)
        if(core AND NOT link_core)
          string(APPEND faults "\n  the core library ${library} links the window library ${link}")
        endif()
      elseif(core AND link MATCHES "^Qt6::(Widgets|PrintSupport)$")
        string(APPEND faults "\n  the core library ${library} links ${link}")
      endif()
    endforeach()
    string(APPEND layers "set(FINORA_${library}_FOLDER \"${folder}\")\nset(FINORA_${library}_SOURCES \"${sources}\")\n"
                         "set(FINORA_${library}_LINKS \"${links}\")\nset(FINORA_${library}_QT_LINKED \"${qt_linked}\")\n"
                         "set(FINORA_${library}_CORE ${core})\n")
    foreach(source ${sources})
      string(APPEND layers "set_property(GLOBAL PROPERTY \"finora_owner:${folder}/${source}\" ${library})\n")
    endforeach()
  endforeach()
  finora_refuse_cycles("${libraries}" faults)
  if(faults)
    message(FATAL_ERROR "The layers' includes and links disagree:${faults}")
  endif()
  # Rewritten only when it changes, so a configuration alone runs no check again.
  finora_holds(${CMAKE_BINARY_DIR}/layers/layers.cmake "${layers}" unchanged)
  if(NOT unchanged)
    file(WRITE ${CMAKE_BINARY_DIR}/layers/layers.cmake "${layers}")
  endif()
endfunction()

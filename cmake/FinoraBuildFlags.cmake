# Built as Debian builds its packages: where dpkg-buildflags exists, its hardening flags (stack
# protector, fortified functions, read-only relocations bound at load) apply to every target.
# The build type keeps its own optimisation and debug information; fortifying needs an optimiser,
# so a Debug build goes without it rather than warn on every file.
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT DPKG_BUILDFLAGS)
  return()
endif()

function(finora_dpkg_buildflags kind out)
  # Run from the source folder, whose path the -ffile-prefix-map it gives keeps out of the binaries.
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                          "${DPKG_BUILDFLAGS}" --get ${kind}
                  WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}"
                  OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  list(FILTER flags EXCLUDE REGEX "^-O|^-g")
  set(${out} ${flags} PARENT_SCOPE)
endfunction()

finora_dpkg_buildflags(CXXFLAGS cxxflags)
finora_dpkg_buildflags(CPPFLAGS cppflags)
finora_dpkg_buildflags(LDFLAGS ldflags)
add_compile_options(${cxxflags})
# Nor does the build folder's path, wherever it is: the sources are compiled from there
# (cmake/FinoraLayers.cmake). Given after the source folder's, this one rules for a build folder
# inside the source folder.
add_compile_options(-ffile-prefix-map=${CMAKE_BINARY_DIR}=build)
foreach(flag IN LISTS cppflags)
  if(flag MATCHES "^-D(_FORTIFY_SOURCE.*)")
    add_compile_definitions("$<$<NOT:$<CONFIG:Debug>>:${CMAKE_MATCH_1}>")
  else()
    add_compile_options("${flag}")
  endif()
endforeach()
add_link_options(${ldflags})

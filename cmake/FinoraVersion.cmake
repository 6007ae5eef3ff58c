# FINORA_VERSION: the version each build says and its package carries. A build of a commit after
# the release is <release>+git<commit time>.<commit count>.<commit>, as Debian names snapshots
# (scripts/version-of), so that every build has its own version, sorts after the release and
# after every build before it on the main line; the release's tag (v<release>) and a source
# without git give the release alone. Taken from the commit, never the clock, so that two
# builds of one commit say the same. FINORA_COMMIT and FINORA_COMMIT_DATE name the commit for the
# changelog.
set(FINORA_VERSION ${PROJECT_VERSION})
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC0
                          ${GIT_EXECUTABLE} -C ${CMAKE_SOURCE_DIR} log -1 --format=%H%n%cD
                  OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE no_commit ERROR_QUIET)
endif()
if(GIT_FOUND AND NOT no_commit)
  string(REPLACE "\n" ";" commit "${commit}")
  list(GET commit 0 FINORA_COMMIT)
  list(GET commit 1 FINORA_COMMIT_DATE)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${CMAKE_SOURCE_DIR} tag --points-at HEAD v${PROJECT_VERSION}
                  OUTPUT_VARIABLE tagged OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT tagged)
    execute_process(COMMAND ${CMAKE_SOURCE_DIR}/scripts/version-of ${FINORA_COMMIT}
                    OUTPUT_VARIABLE snapshot OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    set(FINORA_VERSION ${PROJECT_VERSION}+${snapshot})
  endif()
  # A new commit or checkout configures again, so the version follows it.
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${CMAKE_SOURCE_DIR} rev-parse --path-format=absolute --git-path HEAD
                          --git-path logs/HEAD
                  OUTPUT_VARIABLE head_files OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  string(REPLACE "\n" ";" head_files "${head_files}")
  foreach(file ${head_files})
    if(EXISTS ${file})
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
    endif()
  endforeach()
endif()

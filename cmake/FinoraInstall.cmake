# What an office's desk gets from `cmake --install` and `cpack -G DEB`: the two programs, the
# libraries of src/ when they are shared, the schema files, the workspace picture, the desktop
# entry and its icons, the AppStream entry and the manual pages. The voucher-interface
# simulator, the tests and the benches stay out.

# The programs read their files from <prefix>/share/finora, found from <prefix>/bin
# (base/ProgramFolder.cpp), and load shared libraries from a private folder named by their
# RPATH, so nothing joins the system's library path. The folder is one level below
# lib/<architecture>: CPack has the package run ldconfig for libraries directly below lib/ or
# a folder of it, which for a private folder does nothing.
install(TARGETS finora finora-config RUNTIME DESTINATION bin)
set(private_libraries lib/finora)
if(CMAKE_LIBRARY_ARCHITECTURE)
  set(private_libraries lib/${CMAKE_LIBRARY_ARCHITECTURE}/finora)
endif()
if(FINORA_SHARED_LIBS)
  get_property(libraries GLOBAL PROPERTY finora_libraries)
  install(TARGETS ${libraries} LIBRARY DESTINATION ${private_libraries})
  file(RELATIVE_PATH libraries_from_bin /bin /${private_libraries})
  set_target_properties(finora finora-config PROPERTIES INSTALL_RPATH "$ORIGIN/${libraries_from_bin}")
  set_target_properties(${libraries} PROPERTIES INSTALL_RPATH "$ORIGIN")
endif()
# A stripped binary keeps no compiler version either (its .comment), as Debian's own strip.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    file(GLOB binaries \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/finora*\"
                       \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${private_libraries}/*.so\")
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment \${binaries}
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()")

install(FILES schema/mssql.sql schema/sqlite.sql schema/demo-data.sql DESTINATION share/finora/schema)
install(FILES resources/MDI.BMP DESTINATION share/finora)
install(FILES resources/finora.desktop DESTINATION share/applications)
foreach(side 16 32 48 64 128 256)
  install(FILES resources/icons/finora-${side}.png
          DESTINATION share/icons/hicolor/${side}x${side}/apps RENAME finora.png)
endforeach()
install(FILES resources/icons/finora.svg DESTINATION share/icons/hicolor/scalable/apps)
# Software centres list the program from its AppStream entry.
install(FILES resources/com.example.finora.metainfo.xml DESTINATION share/metainfo)

# Installs <files>, one after another, as <folder>/<name>.gz, compressed as it installs
# (configuring reads no file of resources/), without a name or date in the header, as Debian
# compresses.
function(finora_install_gzipped files folder name)
  string(JOIN "\" \"" files ${files})
  install(CODE "file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${folder}\")
execute_process(
  COMMAND cat \"${files}\"
  COMMAND gzip -9 --no-name --stdout
  OUTPUT_FILE \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${folder}/${name}.gz\"
  COMMAND_ERROR_IS_FATAL ANY)")
endfunction()

set(CPACK_PACKAGE_CONTACT "Finora maintainers <finora@example.com>")
# Debian asks every package for its copyright and a compressed changelog, and every program for
# its manual page. The changelog names the package's version: a build after the release gets an
# entry of its own on top, dated by its commit (cmake/FinoraVersion.cmake).
install(FILES resources/debian/copyright DESTINATION share/doc/finora)
set(changelog ${CMAKE_SOURCE_DIR}/resources/debian/changelog)
if(NOT FINORA_VERSION STREQUAL PROJECT_VERSION)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/debian/snapshot-entry CONTENT "finora (${FINORA_VERSION}) unstable; urgency=medium

  * Built from commit ${FINORA_COMMIT}.

 -- ${CPACK_PACKAGE_CONTACT}  ${FINORA_COMMIT_DATE}

")
  set(changelog ${CMAKE_BINARY_DIR}/debian/snapshot-entry ${changelog})
endif()
finora_install_gzipped("${changelog}" share/doc/finora changelog)
foreach(program finora finora-config)
  finora_install_gzipped(${CMAKE_SOURCE_DIR}/resources/man/${program}.1 share/man/man1 ${program}.1)
endforeach()

# Installing and packing take what the build made (`scripts/build finora finora-config`),
# without building the tests first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_GENERATOR DEB)
# Two packs of one commit are the same bytes: CPack dates the package and each file in it by
# SOURCE_DATE_EPOCH, which each pack takes from the commit unless the caller gives one.
set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_SOURCE_DIR}/cmake/FinoraPackDate.cmake")
set(CPACK_FINORA_SOURCE_DIR "${CMAKE_SOURCE_DIR}")
set(CPACK_PACKAGE_NAME finora)
set(CPACK_PACKAGE_VERSION ${FINORA_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "finance office client of a property-management company")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Cashiers, accountants and bill managers sign in under their posts and work on
the company's shared SQL Server database: claims paid, vouchers printed and
uploaded, bill books, payroll and sealing.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_STRIP_FILES ON)
# dpkg-shlibdeps reads the libraries each binary loads. The database drivers are plugins and
# the SQL Server driver is loaded by unixODBC by its name, so no binary names them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Every text is Chinese: without a Chinese font a desk installed without recommends shows boxes.
# The SQL Server's certificate is checked against the system's authorities (ca-certificates).
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6sql6-sqlite, libqt6sql6-odbc, tdsodbc, ca-certificates, fonts-wqy-microhei | fonts-wqy-zenhei | fonts-noto-cjk")
# Qt's own dialogs need their translation; the log-off raises the parent program's window
# through wmctrl.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, wmctrl")
include(CPack)

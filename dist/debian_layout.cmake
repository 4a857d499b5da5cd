# Run by CPack in the package's staging tree, after the install and before packing: the executable moves to
# where Debian keeps games, and the fonts' copy goes, since the package depends on fonts-dejavu-core and the
# game reads the system's faces first. ../share/croptrain is the assets folder from games/ as from bin/.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(from "${root}/${CPACK_CROPTRAIN_BINDIR}/${CPACK_CROPTRAIN_EXECUTABLE}")
if(NOT EXISTS "${from}")
  message(FATAL_ERROR "the staged package has no ${from}")
endif()
file(MAKE_DIRECTORY "${root}/games")
file(RENAME "${from}" "${root}/games/${CPACK_CROPTRAIN_EXECUTABLE}")
file(GLOB left "${root}/${CPACK_CROPTRAIN_BINDIR}/*")
if(NOT left)
  file(REMOVE_RECURSE "${root}/${CPACK_CROPTRAIN_BINDIR}")
endif()
file(REMOVE_RECURSE "${root}/${CPACK_CROPTRAIN_DATA_DIR}/fonts")
# The strip of the install keeps the compiler's notes; Debian's packages leave them out.
execute_process(COMMAND "${CPACK_CROPTRAIN_STRIP}" --remove-section=.comment "${root}/games/${CPACK_CROPTRAIN_EXECUTABLE}"
                COMMAND_ERROR_IS_FATAL ANY)

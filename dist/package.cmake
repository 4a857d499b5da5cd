# The Debian package: `cpack -G DEB` in a release build tree packs what `cmake --install` installs, laid out
# as Debian keeps a game (dist/debian_layout.cmake). `scripts/package` builds one from a clean tree.
set(CPACK_PACKAGE_NAME ${CROPTRAIN_EXECUTABLE})
set(CPACK_PACKAGE_VENDOR ${CROPTRAIN_COMPANY})
set(CPACK_PACKAGE_CONTACT "${CROPTRAIN_COMPANY} <${CROPTRAIN_CONTACT}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "harvester racing arcade game")
# Wrapped by hand: the package tools print the lines as they are.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
       "Drive a harvester train, a cutting head and a line of carts that follow it,"
       "across a farm field. Cut crops, race two or three rival farmers for them,"
       "sell the load at the shop for coins, and spend them in the garage on ten"
       "vehicles and their upgrades. Ten levels unlock one after the other, each"
       "with its own crops, field and pickup target."
       ""
       "A crash into a fence, a rock or another train ends the match unless the one"
       "revive on offer is taken. Plays with the keyboard, the mouse, a gamepad or"
       "touch; progress is saved as it happens.")
set(CPACK_PACKAGE_HOMEPAGE_URL ${CROPTRAIN_HOMEPAGE})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# SDL opens EGL and the GL driver at run time, so the linker cannot see them; the fonts are the system's.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libegl1, libgl1-mesa-dri, fonts-dejavu-core")
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian_layout.cmake)
# What the layout script needs to know of the build.
set(CPACK_CROPTRAIN_EXECUTABLE ${CROPTRAIN_EXECUTABLE})
set(CPACK_CROPTRAIN_BINDIR ${CMAKE_INSTALL_BINDIR})
set(CPACK_CROPTRAIN_DATA_DIR ${CROPTRAIN_DATA_DIR})
set(CPACK_CROPTRAIN_STRIP ${CMAKE_STRIP})
include(CPack)

# The Debian package: `cpack -G DEB` in a release build tree packs what `cmake --install` installs.
set(CPACK_PACKAGE_NAME ${CROPTRAIN_EXECUTABLE})
set(CPACK_PACKAGE_VENDOR ${CROPTRAIN_COMPANY})
set(CPACK_PACKAGE_CONTACT "${CROPTRAIN_COMPANY} <games@croptrain.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "harvester racing arcade game")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Drive a harvester train across a farm field, cut crops, race rival farmers, sell the load for "
       "coins and spend them on vehicles and upgrades over ten levels.")
set(CPACK_PACKAGE_HOMEPAGE_URL ${CROPTRAIN_HOMEPAGE})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# SDL opens EGL and the GL driver at run time, so the linker cannot see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libegl1, libgl1-mesa-dri")
include(CPack)

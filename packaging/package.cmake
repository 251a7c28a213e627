# The Debian package: `cpack -G DEB` in the build folder after a build, or
# ./package.sh from the repository root, which also checks the result.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quox)
set(CPACK_PACKAGE_VENDOR "Quox team")
set(CPACK_PACKAGE_CONTACT "Quox team <quox@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D space-combat game in a planetary system")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# The summary above is the first line; this is the rest.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Your ship is the camera: the mouse steers, the keys roll, speed up and brake,
and three weapons sit on the mouse buttons; a gamepad plays it too. Every game takes place in a
freshly generated Earth or Jupiter system with moons in orbit, fuel pods,
treasure, and alien eggs that hatch into things that hunt you.")
# The run-time libraries (libc, libstdc++, GL, GLU, freeglut, OpenAL,
# libsndfile, FreeType, SDL for the gamepads, FFmpeg's libavformat,
# libavcodec, libswscale and libavutil for the videos) come from dpkg-shlibdeps, as
# in any Debian package; SDL is named as well, so the package says so even
# where dpkg-shlibdeps is not at hand, and so is the font the text is drawn
# in, which is read at run time, and EGL with Mesa's vendor library, whose
# surfaceless platform gives the GL context that needs no screen (the
# vendor library is loaded at run time, so dpkg-shlibdeps cannot see it).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-2.0-0, fonts-dejavu-core, libegl1, libegl-mesa0")

# One package of every install component but "program" (bin/quox and its
# desktop entry), whose place "debian" takes (/usr/games/quox).
get_cmake_property(QUOX_COMPONENTS COMPONENTS)
list(REMOVE_ITEM QUOX_COMPONENTS program)
set(CPACK_COMPONENTS_ALL ${QUOX_COMPONENTS})
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)

include(CPack)

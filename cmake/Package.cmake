# What `cmake --install` puts in place and what CPack packs.
#
# The package: the libraries of platform, kit, game and runner (archives and their `_whole`
# link targets, exported as Salon::platform, Salon::kit, Salon::game and Salon::runner), every
# layer's headers under include/salon/, and the config and version files in lib/cmake/Salon, so
# that find_package(Salon CONFIG REQUIRED) finds them from an install prefix; the same config in
# the build folder serves find_package from the build tree (Salon_DIR=<build>).
#
# The game (component "game", the Debian package): the salon program in bin/, its assets in
# share/salon/assets (where the program looks beside its own folder), a desktop entry and an icon.
include(CMakePackageConfigHelpers)

set(SALON_EXPORTED_LAYERS platform kit game runner)
set(SALON_CMAKE_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/Salon")
foreach(layer ${SALON_EXPORTED_LAYERS})
  install(TARGETS ${layer} ${layer}_whole EXPORT SalonTargets
    ARCHIVE DESTINATION "${CMAKE_INSTALL_LIBDIR}" COMPONENT dev)
endforeach()
# The headers of every folder of the exported layers; platform/physics/bullet holds the physics'
# own parts built on Bullet, whose headers include Bullet's, and stays out.
foreach(dir platform kit effects core screens salon runner)
  install(DIRECTORY "${PROJECT_SOURCE_DIR}/${dir}" DESTINATION "${SALON_INSTALL_INCLUDEDIR}" COMPONENT dev
    FILES_MATCHING PATTERN "*.h" PATTERN "bullet" EXCLUDE)
endforeach()
install(EXPORT SalonTargets NAMESPACE Salon:: DESTINATION "${SALON_CMAKE_DIR}" COMPONENT dev)
export(EXPORT SalonTargets NAMESPACE Salon:: FILE "${PROJECT_BINARY_DIR}/SalonTargets.cmake")
configure_file("${PROJECT_SOURCE_DIR}/cmake/SalonConfig.cmake.in" "${PROJECT_BINARY_DIR}/SalonConfig.cmake" @ONLY)
write_basic_package_version_file("${PROJECT_BINARY_DIR}/SalonConfigVersion.cmake"
  VERSION "${PROJECT_VERSION}" COMPATIBILITY SameMinorVersion)
install(FILES "${PROJECT_BINARY_DIR}/SalonConfig.cmake" "${PROJECT_BINARY_DIR}/SalonConfigVersion.cmake"
  DESTINATION "${SALON_CMAKE_DIR}" COMPONENT dev)

if(TARGET salon)
  install(TARGETS salon RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT game)
  install(DIRECTORY "${PROJECT_SOURCE_DIR}/assets/" DESTINATION "${CMAKE_INSTALL_DATADIR}/salon/assets" COMPONENT game)
  install(FILES "${PROJECT_SOURCE_DIR}/packaging/salon.desktop"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/applications" COMPONENT game)
  # the icon is the game's own laughing face (made by tools/gen_salon_pictures.py)
  install(FILES "${PROJECT_SOURCE_DIR}/assets/Resources/Textures/Salon/FaceHaircut.png"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps" RENAME salon.png COMPONENT game)
endif()

# `cpack -G DEB` in the build folder: the game alone (the program, its assets, the menu entry).
# Run-time libraries come from dpkg-shlibdeps; the font the renderer draws text with is named too.
set(CPACK_PACKAGE_NAME salon)
set(CPACK_PACKAGE_VENDOR "Salon studio")
set(CPACK_PACKAGE_CONTACT "Salon studio <studio@salon.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Idle hair-salon game")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game)
set(CPACK_DEBIAN_GAME_PACKAGE_NAME salon)
set(CPACK_DEBIAN_GAME_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_GAME_PACKAGE_SECTION games)
set(CPACK_DEBIAN_GAME_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "libgl1-mesa-dri")  # the font is in the assets
set(CPACK_DEBIAN_GAME_DESCRIPTION "Guests grow hair, the scissors cut it, and the gold earned buys upgrades: one more\n strand, faster growth, more income per strand, and a new guest in the next seat.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# the program without its debug information (the build keeps it)
set(CPACK_STRIP_FILES TRUE)
include(CPack)

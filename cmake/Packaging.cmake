# Installing the program as a Linux desktop expects it (`cmake --install`), and its Debian package (`cpack -G DEB`).
# Every path is relative to the install prefix, given when installing, except the ufw profile: ufw reads only
# /etc/ufw/applications.d. The views and images stay inside App.
include_guard()
include(${CMAKE_CURRENT_LIST_DIR}/Metainfo.cmake)

set(VISTRELA_MAKER_NAME "The Vistrela developers" CACHE STRING "The maker's name, as the metainfo and the copyright file give it")
set(VISTRELA_HOMEPAGE_URL "" CACHE STRING "The program's home page; the metainfo names it when it is a web address")
set(VISTRELA_SCREENSHOTS_URL "" CACHE STRING
    "The web address where a release publishes the files of assets/screenshots/; without it the metainfo has no screenshots")
set(VISTRELA_PACKAGE_MAINTAINER "The Vistrela developers <vistrela@vorelt.invalid>" CACHE STRING
    "The Debian package's maintainer, as \"name <address>\"")

set(packaging ${CMAKE_SOURCE_DIR}/packaging)
set(generated ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${generated})
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${packaging}/changelog
             ${packaging}/com.vorelt.vistrela.metainfo.xml.in ${packaging}/copyright.in ${packaging}/vistrela.1.in)

vistrela_read_releases()
if(NOT VISTRELA_RELEASE_VERSION STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "The newest release in packaging/changelog is ${VISTRELA_RELEASE_VERSION}, the project's version "
                        "${PROJECT_VERSION}: give the release its entry")
endif()
string(SUBSTRING ${VISTRELA_RELEASE_DATE} 0 4 VISTRELA_COPYRIGHT_YEAR)
if(NOT VISTRELA_SCREENSHOTS_URL)
    message(STATUS "The metainfo has no screenshots: VISTRELA_SCREENSHOTS_URL names where a release publishes them")
endif()
vistrela_write_metainfo(${generated}/com.vorelt.vistrela.metainfo.xml)
configure_file(${packaging}/copyright.in ${generated}/copyright @ONLY)
configure_file(${packaging}/vistrela.1.in ${generated}/vistrela.1 @ONLY)

# Debian wants the manual and the changelog compressed as far as gzip goes, without a time stamp, so that two builds
# of one release give the same files.
set(compressed)
foreach(source ${generated}/vistrela.1 ${packaging}/changelog)
    get_filename_component(name ${source} NAME)
    add_custom_command(OUTPUT ${generated}/${name}.gz COMMAND gzip -9 -n -c ${source} > ${generated}/${name}.gz
                       DEPENDS ${source} VERBATIM)
    list(APPEND compressed ${generated}/${name}.gz)
endforeach()

# The icon theme's pictures, rendered from the one drawing at each size the theme has.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(icon_drawing ${CMAKE_SOURCE_DIR}/assets/img/app_icon.svg)
set(icon_sizes 16 24 32 48 64 128 256 512)
set(rendered_icons)
foreach(size ${icon_sizes})
    set(icon ${CMAKE_BINARY_DIR}/icons/${size}x${size}/apps/com.vorelt.vistrela.png)
    add_custom_command(OUTPUT ${icon} COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}/apps
                       COMMAND ${RSVG_CONVERT} --width ${size} --height ${size} ${icon_drawing} -o ${icon}
                       DEPENDS ${icon_drawing} VERBATIM)
    list(APPEND rendered_icons ${icon})
endforeach()
add_custom_target(desktop_files ALL DEPENDS ${compressed} ${rendered_icons})

# The command is "vistrela", the build folder's program "Vistrela"; App is private to it, out of the linker's folders.
if(CMAKE_LIBRARY_ARCHITECTURE)
    set(private_libdir lib/${CMAKE_LIBRARY_ARCHITECTURE}/vistrela)
else()
    set(private_libdir lib/vistrela)
endif()
set_target_properties(Vistrela PROPERTIES INSTALL_RPATH "$ORIGIN/../${private_libdir}")
install(TARGETS App LIBRARY DESTINATION ${private_libdir})
install(TARGETS Vistrela RUNTIME DESTINATION bin)
install(CODE [[
    set(folder "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/bin")
    message(STATUS "Renaming: ${folder}/Vistrela to vistrela")
    file(RENAME "${folder}/Vistrela" "${folder}/vistrela")
    list(TRANSFORM CMAKE_INSTALL_MANIFEST_FILES REPLACE "/bin/Vistrela$" "/bin/vistrela")
]])
install(FILES ${packaging}/com.vorelt.vistrela.desktop DESTINATION share/applications)
install(FILES ${generated}/com.vorelt.vistrela.metainfo.xml DESTINATION share/metainfo)
foreach(size ${icon_sizes})
    install(FILES ${CMAKE_BINARY_DIR}/icons/${size}x${size}/apps/com.vorelt.vistrela.png
            DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${icon_drawing} DESTINATION share/icons/hicolor/scalable/apps RENAME com.vorelt.vistrela.svg)
install(FILES ${generated}/vistrela.1.gz DESTINATION share/man/man1)
install(FILES ${generated}/copyright DESTINATION share/doc/vistrela)
install(FILES ${generated}/changelog.gz DESTINATION share/doc/vistrela)
install(FILES ${packaging}/vistrela.firewalld.xml DESTINATION lib/firewalld/services RENAME vistrela.xml)
install(FILES ${packaging}/vistrela.ufw DESTINATION /etc/ufw/applications.d RENAME vistrela)

# The package: its library dependencies from dpkg-shlibdeps, what the program loads at run time from the views'
# imports (cmake/DebianRuntimeDepends.cmake, when cpack runs). The ufw profile is the user's to edit, so a conffile,
# which purging removes; no maintainer script.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vistrela)
set(CPACK_PACKAGE_VENDOR ${VISTRELA_MAKER_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "show photo slideshows on nearby computers")
# The extended description in lines of at most 80 characters, as Debian's tools show it.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
       "Vistrela shows photo slideshows on nearby computers over the local network,"
       "without uploading anything. Every installation is both a source, which"
       "keeps the photos and serves them over HTTPS, and a display, which plays the"
       "slideshow that the source steers."
       ""
       "Installations find each other by UDP multicast and DNS-SD, pair once and"
       "ask before a new one may show anything. Each has a key and a self-signed"
       "certificate of its own, its identity, checked on every connection. A show"
       "can also play on this computer alone.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VISTRELA_PACKAGE_MAINTAINER})
if(VISTRELA_HOMEPAGE_URL MATCHES "^https?://")
    set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${VISTRELA_HOMEPAGE_URL})
endif()
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# dpkg-shlibdeps runs in the package's root.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS usr/${private_libdir})
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "avahi-daemon, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
file(WRITE ${generated}/conffiles "/etc/ufw/applications.d/vistrela\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${generated}/conffiles)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_VISTRELA_VIEWS_DIR ${CMAKE_SOURCE_DIR}/ui/qml)
get_filename_component(CPACK_VISTRELA_QT_QML_DIR "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_QML}" ABSOLUTE)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/DebianRuntimeDepends.cmake)
include(CPack)

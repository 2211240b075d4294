# The Debian packages, made by CPack from the install above
# (scripts/package.sh runs it):
#   loquena_<version>_amd64.deb     the component "program": the launcher, the
#                                   program, the empty patient database, the
#                                   menu entry, the icons, the manual page and
#                                   the AppStream description
#   loquena-data_<version>_all.deb  the component "data": the built material
# The program's package needs the material of its own version. Neither has
# maintainer scripts: the users' folders in their homes are theirs alone, and
# the desktop's caches (icons, menu, manual) follow by dpkg's triggers.
# The distributor's own address goes here (-DLOQUENA_PACKAGE_MAINTAINER=...);
# the default's domain is reserved, so that it can never reach anyone.
set(LOQUENA_PACKAGE_MAINTAINER "Varentis <loquena@varentis.invalid>" CACHE STRING
    "The packages' maintainer: name <e-mail>")
set(LOQUENA_APPSTREAM_ID pl.varentis.loquena)

# The files every Debian package carries: its copyright and change log.
execute_process(COMMAND date -u -R -d "${LOQUENA_RELEASE_DATE} 12:00"
                OUTPUT_VARIABLE LOQUENA_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
set(_deb "${CMAKE_CURRENT_BINARY_DIR}/deb")
configure_file(deb/changelog.in "${_deb}/changelog" @ONLY)
configure_file(loquena.1 "${_deb}/loquena.1" @ONLY)
configure_file(metainfo.xml.in "${_deb}/${LOQUENA_APPSTREAM_ID}.metainfo.xml" @ONLY)
# Compressed as Debian wants them: the best ratio, no name or time inside.
foreach(file changelog loquena.1)
  add_custom_command(
    OUTPUT "${_deb}/${file}.gz"
    COMMAND gzip -9nf -k "${_deb}/${file}"
    DEPENDS "${_deb}/${file}"
    COMMENT "Compressing ${file} for the packages")
endforeach()
# Everything the packages take from the build (scripts/package.sh builds it).
add_custom_target(loquena-package-files ALL DEPENDS "${_deb}/changelog.gz" "${_deb}/loquena.1.gz")
add_dependencies(loquena-package-files loquena)
foreach(target loquena-install-template loquena-icons)
  if(TARGET ${target})
    add_dependencies(loquena-package-files ${target})
  endif()
endforeach()

set(_doc "${CMAKE_INSTALL_DATADIR}/doc")
install(FILES deb/copyright "${_deb}/changelog.gz" DESTINATION "${_doc}/loquena"
        COMPONENT program)
install(FILES deb/copyright-data DESTINATION "${_doc}/loquena-data" RENAME copyright
        COMPONENT data)
install(FILES "${_deb}/changelog.gz" DESTINATION "${_doc}/loquena-data" COMPONENT data)
install(FILES "${_deb}/loquena.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1"
        COMPONENT program)
install(FILES "${_deb}/${LOQUENA_APPSTREAM_ID}.metainfo.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo" COMPONENT program)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME loquena)
set(CPACK_PACKAGE_VENDOR Varentis)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "${LOQUENA_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}/packages")
# The install's own prefix inside the package, so that the menu entry names
# /usr/bin/loquena.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL program data)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The material is mostly pictures, sound and films, compressed already: xz
# would take minutes over gzip's seconds to save a tenth of its size.
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)

set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME loquena)
# The libraries it links come from dpkg-shlibdeps; these are loaded at run
# time: the SVG and WebP readers of the own pictures, Qt's Polish texts and
# the font of the reports and charts.
set(CPACK_DEBIAN_PROGRAM_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_DEPENDS
    "libqt6svg6, qt6-image-formats-plugins, qt6-translations-l10n, fonts-liberation")
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_COMPONENT_PROGRAM_DEPENDS data)
set(CPACK_COMPONENT_PROGRAM_DESCRIPTION
    "speech therapy for adults with aphasia (in Polish)
Loquena helps a speech therapist work with adults with aphasia. The
therapist keeps a list of patients, composes each patient's therapy from
eleven exercise types (choosing, arranging or typing a picture's name,
riddles, proverbs, films, repeating) and runs it full screen for the
patient, then reviews the statistics, progress charts and voice recordings.
A clinic's workstations may share their patients in a PostgreSQL database.")

set(CPACK_DEBIAN_DATA_PACKAGE_NAME loquena-data)
set(CPACK_DEBIAN_DATA_PACKAGE_ARCHITECTURE all)
set(CPACK_COMPONENT_DATA_DESCRIPTION
    "speech therapy for adults with aphasia (material)
The therapy material of Loquena: the pictured words, proverbs and
activities with their speech, pictures and films, and the program's skins.")

include(CPack)

# The Debian package: `cpack -G DEB` in the build folder (tools/make-deb.sh does it all)
# writes ductora_<version>_amd64.deb. The libraries it needs are found from the binaries;
# packages it needs besides them, which no binary links, are listed here.
set(DUCTORA_DEB_EXTRA_DEPENDS
  fonts-dejavu-core fonts-dejavu-extra # the console's condensed labels
  hershey-fonts-data # the single-stroke fonts of the HP-GL import's labels
)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ductora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Ductora developers")
set(CPACK_PACKAGE_CONTACT "The Ductora developers <ductora@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop simulator of a pen plotter")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
list(JOIN DUCTORA_DEB_EXTRA_DEPENDS ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
# CPack puts the summary first and indents these lines; an empty line parts paragraphs.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Ductora opens a plot file (HP-GL commands SP, PU, PD, PA and BK), previews it
and plots it on an on-screen sheet: the carriage bar and the pen holder travel
step by step, pens come from an eight-pen carousel, the mechanics click and
rattle, and the display panel counts commands and time.

The headless renderer ductora-render runs the same machine without a window.")

# The copyright notice and the changelog every Debian package carries.
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/ductora)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright DESTINATION ${doc_dir})
# The date of this version's entry in the changelog.
set(changelog_date "Tue, 22 Dec 2026 12:00:00 +0000")
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
ductora_compress(ductora_changelog ${CMAKE_BINARY_DIR}/packaging/changelog)
install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz DESTINATION ${doc_dir})

include(CPack)

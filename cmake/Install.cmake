# Desktop integration: the launcher, the icons, the AppStream metainfo and the
# man page, each in the folder under the install prefix where desktops and man
# look for it.
# The executable itself is installed by src/CMakeLists.txt.
include(GNUInstallDirs)

# AppStream wants a reverse-DNS component id; the metainfo file is named after
# it. The launcher keeps the plain name that the program reports as its desktop
# file name, so the window and the launcher are matched on every desktop.
set(KURVIX_APPSTREAM_ID "io.github.kurvix.kurvix")
set(KURVIX_DATA_DIR "${PROJECT_SOURCE_DIR}/data")

install(FILES "${KURVIX_DATA_DIR}/kurvix.desktop"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${KURVIX_DATA_DIR}/icons/hicolor/32x32/apps/kurvix.png"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps")
install(FILES "${KURVIX_DATA_DIR}/icons/hicolor/scalable/apps/kurvix.svg"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
install(FILES "${KURVIX_DATA_DIR}/kurvix.metainfo.xml"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo"
    RENAME "${KURVIX_APPSTREAM_ID}.metainfo.xml")
install(FILES "${KURVIX_DATA_DIR}/kurvix.1"
    DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
install(FILES "${PROJECT_SOURCE_DIR}/LICENSE"
    DESTINATION "${CMAKE_INSTALL_DOCDIR}")

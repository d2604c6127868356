# What `cmake --install` puts in place for the desktop: the program, its
# menu entry, its icon and the type of map documents.
include(GNUInstallDirs)
install(TARGETS corvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/data/corvane.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/resources/icons/corvane.xpm
  DESTINATION ${CMAKE_INSTALL_DATADIR}/pixmaps)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/data/corvane-mime.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME corvane.xml)
# The picture of a new bitmap marker. The program looks for it in
# ../share/corvane/bmp beside its own folder; the build tree gets the same
# layout, so the program finds it when run from build/.../bin as well.
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/data/bmp/default.bmp
  DESTINATION ${CMAKE_INSTALL_DATADIR}/corvane/bmp)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/data/bmp/default.bmp
  ${CMAKE_BINARY_DIR}/share/corvane/bmp/default.bmp COPYONLY)
# The compiled translations, for translators and packagers; the program
# itself reads the copies in its resources.
install(FILES ${app_qm_files} DESTINATION ${CMAKE_INSTALL_DATADIR}/corvane/translations)

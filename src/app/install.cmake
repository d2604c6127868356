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

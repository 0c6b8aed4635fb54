# Run by cmake --install after the files are in place (QD_PROGRAM_DIR, QD_BIN_DIR and QD_DATA_DIR
# are set by the install rules of app/CMakeLists.txt): the program's link in bin, and, when
# installing into the system itself rather than a staging folder, the desktop's caches of file
# types and programs.
set(bin "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${QD_BIN_DIR}")
file(MAKE_DIRECTORY "${bin}")
file(RELATIVE_PATH target "${CMAKE_INSTALL_PREFIX}/${QD_BIN_DIR}" "${CMAKE_INSTALL_PREFIX}/${QD_PROGRAM_DIR}/QuorelDelvan")
message(STATUS "Installing: ${bin}/QuorelDelvan -> ${target}")
file(CREATE_LINK "${target}" "${bin}/QuorelDelvan" SYMBOLIC)

if("$ENV{DESTDIR}" STREQUAL "")
  find_program(QD_UPDATE_MIME update-mime-database)
  if(QD_UPDATE_MIME)
    execute_process(COMMAND "${QD_UPDATE_MIME}" "${CMAKE_INSTALL_PREFIX}/${QD_DATA_DIR}/mime")
  endif()
  find_program(QD_UPDATE_DESKTOP update-desktop-database)
  if(QD_UPDATE_DESKTOP)
    execute_process(COMMAND "${QD_UPDATE_DESKTOP}" "${CMAKE_INSTALL_PREFIX}/${QD_DATA_DIR}/applications")
  endif()
endif()

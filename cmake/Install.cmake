# `cmake --install`: the program with its libraries and run-time files in one folder of
# its own (it finds them beside itself), a link to it among the programs, and what the
# desktop needs to offer it for set-up documents: a desktop entry, the MIME type of
# "*.abcd" and the icon. No user's default application is changed.
include(GNUInstallDirs)

set(RESONARA_INSTALL_DIR "${CMAKE_INSTALL_LIBDIR}/resonara")
set(resonara_program "${RESONARA_PRODUCT_NAME}")
# The type the program writes for a user's association as well, so both agree.
string(TOLOWER "application/x-${resonara_program}.abcd" RESONARA_MIME_TYPE)

install(TARGETS Resonara utilsQZ wxQZ ResonaraModel ResonaraElements ResonaraMath wxgChart
  RUNTIME DESTINATION "${RESONARA_INSTALL_DIR}"
  LIBRARY DESTINATION "${RESONARA_INSTALL_DIR}")
install(DIRECTORY "${CMAKE_SOURCE_DIR}/data/" DESTINATION "${RESONARA_INSTALL_DIR}"
  PATTERN help EXCLUDE)
set(resonara_drawn "${RESONARA_BIN_DIR}/icons.zip" "${RESONARA_BIN_DIR}/${resonara_program}.htb")
foreach(size IN LISTS RESONARA_PROGRAM_ICON_SIZES)
  list(APPEND resonara_drawn "${RESONARA_BIN_DIR}/${resonara_program}-${size}.png")
  install(FILES "${RESONARA_BIN_DIR}/${resonara_program}-${size}.png"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps"
    RENAME "${resonara_program}.png")
endforeach()
install(FILES ${resonara_drawn} DESTINATION "${RESONARA_INSTALL_DIR}")

# The prefix is known only when installing (`cmake --install build --prefix <folder>`),
# so the link and the desktop entry's command line are made then.
file(RELATIVE_PATH resonara_link_target "/${CMAKE_INSTALL_BINDIR}" "/${RESONARA_INSTALL_DIR}/${resonara_program}")
install(CODE "
  set(bin \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  set(link \"\$ENV{DESTDIR}\${bin}/${resonara_program}\")
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${bin}\")
  file(REMOVE \"\${link}\")
  file(CREATE_LINK \"${resonara_link_target}\" \"\${link}\" SYMBOLIC)
  message(STATUS \"Installing: \${link}\")
  set(RESONARA_PROGRAM_PATH \"\${bin}/${resonara_program}\")
  set(RESONARA_PRODUCT_NAME \"${RESONARA_PRODUCT_NAME}\")
  set(RESONARA_MIME_TYPE \"${RESONARA_MIME_TYPE}\")
  set(applications \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\")
  configure_file(\"${CMAKE_SOURCE_DIR}/app/resources/Resonara.desktop.in\"
    \"\${applications}/${resonara_program}.desktop\" @ONLY)
  message(STATUS \"Installing: \${applications}/${resonara_program}.desktop\")")

configure_file("${CMAKE_SOURCE_DIR}/app/resources/Resonara-mime.xml.in"
  "${CMAKE_BINARY_DIR}/install/${resonara_program}.xml" @ONLY)
install(FILES "${CMAKE_BINARY_DIR}/install/${resonara_program}.xml"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/mime/packages")

# The desktop's caches, when installing for real (a staged install leaves them to the
# package's own triggers).
install(CODE "
  if(\"\$ENV{DESTDIR}\" STREQUAL \"\")
    find_program(update_mime update-mime-database)
    find_program(update_desktop update-desktop-database)
    if(update_mime)
      execute_process(COMMAND \"\${update_mime}\" \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/mime\")
    endif()
    if(update_desktop)
      execute_process(COMMAND \"\${update_desktop}\" \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\")
    endif()
  endif()")

# Installed like a distribution's games: the programs in games/, their media in
# share/games/asobako/media, and for each game a menu entry, icons, AppStream metadata and a manual page.
include(${CMAKE_CURRENT_LIST_DIR}/debian_metadata.cmake)
# Optional fields: left out of the package and the metadata while unset.
set(TK_HOMEPAGE "" CACHE STRING "The project's web home, named in the package and the metadata")
set(TK_SCREENSHOTS_URL "" CACHE STRING "Where the metadata's screenshots (docs/*.png) are served; empty: HOMEPAGE/docs")
# Software centres take screenshots only from web URLs. Until the project serves its captures
# somewhere, the metadata names them below a host of the reserved .invalid domain: the form is right
# and no stranger's server can ever answer for it.
set(tk_screenshots_unserved https://screenshots.asobako.invalid)
# Debian requires a maintainer; debian/control's is well formed but can never be mistaken for a real one.
set(TK_MAINTAINER "${TK_CONTROL_MAINTAINER}" CACHE STRING
  "The package's maintainer, as Name <address>")
set(tk_screenshots ${TK_SCREENSHOTS_URL})
if(NOT tk_screenshots AND TK_HOMEPAGE)
  set(tk_screenshots ${TK_HOMEPAGE}/docs)
elseif(NOT tk_screenshots)
  set(tk_screenshots ${tk_screenshots_unserved})
endif()
# Desktop-entry, metadata and icon names: PREFIX.PROGRAM, reverse-DNS as AppStream wants them, on
# the domain the project would publish under. The IDs of 0.1.0 (asobako.games.PROGRAM) are named
# as replaced in the metadata.
set(TK_APP_ID_PREFIX org.${TK_PACKAGE_NAME})
set(TK_GAMES_DIR games)
set(TK_MEDIA_INSTALL_DIR share/games/${TK_PACKAGE_NAME}/media)
set(TK_ICON_SIZES 16 22 24 32 48 64 128 256)

# The programs find the installed media from their own folder, so a moved prefix still works.
file(RELATIVE_PATH tk_media_from_games /prefix/${TK_GAMES_DIR} /prefix/${TK_MEDIA_INSTALL_DIR})
file(RELATIVE_PATH tk_icons_from_games /prefix/${TK_GAMES_DIR} /prefix/share/icons/hicolor)
target_compile_definitions(tk_drawing PRIVATE TK_INSTALLED_MEDIA_FOLDER="${tk_media_from_games}")
target_compile_definitions(tk_platform PRIVATE
  TK_INSTALLED_ICON_FOLDER="${tk_icons_from_games}" TK_INSTALLED_ICON_PREFIX="${TK_APP_ID_PREFIX}.")
target_compile_definitions(tk_shell PRIVATE TK_PACKAGE="${TK_PACKAGE_NAME}" TK_VERSION="${TK_PACKAGE_VERSION}")

# One row per program: its name, and whether it gets a menu entry (with icons and metadata).
# A program whose folder is not built yet is left out.
set(tk_install_table
  landinggame   launcher
  seabedlanding launcher
  pairsgame     launcher
  spaceshipgame launcher
  testwindow    none)

set(tk_data ${CMAKE_SOURCE_DIR}/data)
set(tk_staged ${CMAKE_BINARY_DIR}/install_data)
file(MAKE_DIRECTORY ${tk_staged})

install(DIRECTORY ${CMAKE_SOURCE_DIR}/media/ DESTINATION ${TK_MEDIA_INSTALL_DIR})

# The licence in Debian's machine-readable form, and the changelog compressed as Debian's are: the
# Debian source package's own files.
set(PACKAGE ${TK_PACKAGE_NAME})
set(VERSION ${TK_PACKAGE_VERSION})
file(READ ${tk_debian}/copyright tk_copyright)
if(TK_HOMEPAGE)
  string(REGEX REPLACE "(\nUpstream-Name: [^\n]*)" "\\1\nSource: ${TK_HOMEPAGE}" tk_copyright "${tk_copyright}")
endif()
file(CONFIGURE OUTPUT ${tk_staged}/copyright CONTENT "${tk_copyright}" @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${tk_debian}/copyright)
add_custom_command(OUTPUT ${tk_staged}/changelog.gz
  COMMAND sh -c "gzip -9n < '${tk_debian}/changelog' > '${tk_staged}/changelog.gz'"
  DEPENDS ${tk_debian}/changelog VERBATIM)
add_custom_target(tk_changelog ALL DEPENDS ${tk_staged}/changelog.gz)
install(FILES ${tk_staged}/copyright ${tk_staged}/changelog.gz DESTINATION share/doc/${TK_PACKAGE_NAME})

set(tk_man_pages)
set(tk_installed_programs)
list(LENGTH tk_install_table tk_rows)
math(EXPR tk_last "${tk_rows} - 1")
foreach(i RANGE 0 ${tk_last} 2)
  math(EXPR j "${i} + 1")
  list(GET tk_install_table ${i} program)
  list(GET tk_install_table ${j} kind)
  if(NOT TARGET ${program})
    continue()
  endif()
  install(TARGETS ${program} RUNTIME DESTINATION ${TK_GAMES_DIR})
  list(APPEND tk_installed_programs ${program})

  # Manual pages go in compressed, as the distribution's own do.
  set(man_source ${tk_data}/man/${program}.6)
  if(NOT EXISTS ${man_source})
    message(FATAL_ERROR "${program} is installed but has no manual page ${man_source}")
  endif()
  add_custom_command(OUTPUT ${tk_staged}/${program}.6.gz
    COMMAND sh -c "gzip -9n < '${man_source}' > '${tk_staged}/${program}.6.gz'"
    DEPENDS ${man_source} VERBATIM)
  list(APPEND tk_man_pages ${tk_staged}/${program}.6.gz)
  install(FILES ${tk_staged}/${program}.6.gz DESTINATION share/man/man6)

  if(NOT kind STREQUAL "launcher")
    continue()
  endif()
  set(app_id ${TK_APP_ID_PREFIX}.${program})
  foreach(source ${tk_data}/applications/${app_id}.desktop.in ${tk_data}/metainfo/${app_id}.metainfo.xml.in)
    if(NOT EXISTS ${source})
      message(FATAL_ERROR "${program} has a menu entry but no ${source}")
    endif()
  endforeach()

  # The entry names the program by its installed path, which is only known at install time.
  install(CODE "
    set(EXEC \"\${CMAKE_INSTALL_PREFIX}/${TK_GAMES_DIR}/${program}\")
    set(ICON \"${app_id}\")
    configure_file(\"${tk_data}/applications/${app_id}.desktop.in\" \"${tk_staged}/${app_id}.desktop\" @ONLY)
    file(INSTALL \"${tk_staged}/${app_id}.desktop\" DESTINATION \"\${CMAKE_INSTALL_PREFIX}/share/applications\")
  ")

  set(APP_ID ${app_id})
  set(HOMEPAGE ${TK_HOMEPAGE})
  set(SCREENSHOTS ${tk_screenshots})
  set(RELEASES "${TK_RELEASES_XML}")
  # The home page is left out while unset.
  file(READ ${tk_data}/metainfo/${app_id}.metainfo.xml.in metainfo)
  if(NOT HOMEPAGE)
    string(REGEX REPLACE "\n *<url type=\"homepage\">@HOMEPAGE@</url>" "" metainfo "${metainfo}")
  endif()
  file(CONFIGURE OUTPUT ${tk_staged}/${app_id}.metainfo.xml CONTENT "${metainfo}" @ONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${tk_data}/metainfo/${app_id}.metainfo.xml.in)
  install(FILES ${tk_staged}/${app_id}.metainfo.xml DESTINATION share/metainfo)

  foreach(size ${TK_ICON_SIZES})
    set(icon ${tk_data}/icons/${size}x${size}/${program}.png)
    if(EXISTS ${icon})
      install(FILES ${icon} DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME ${app_id}.png)
    else()
      message(WARNING "${program} has no ${size}x${size} icon: run media_gen --icons data/icons")
    endif()
  endforeach()
endforeach()
add_custom_target(tk_man_pages ALL DEPENDS ${tk_man_pages})

include(${CMAKE_CURRENT_LIST_DIR}/package.cmake)

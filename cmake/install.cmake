# Installed like a distribution's games: the programs in games/, their media in
# share/games/asobako/media, and for each game a menu entry, icons, AppStream metadata and a manual page.
set(TK_PACKAGE_NAME asobako)
set(TK_PACKAGE_VERSION 0.1.0)
set(TK_RELEASE_DATE 2026-12-21)
# Optional fields: left out of the package and the metadata while unset.
set(TK_HOMEPAGE "" CACHE STRING "The project's web home, named in the package and the metadata")
set(TK_SCREENSHOTS_URL "" CACHE STRING "Where the metadata's screenshots (docs/*.png) are served; empty: HOMEPAGE/docs")
# Debian requires a maintainer; the default is well formed but can never be mistaken for a real one.
set(TK_MAINTAINER "The ${TK_PACKAGE_NAME} developers <${TK_PACKAGE_NAME}@maintainer.invalid>" CACHE STRING
  "The package's maintainer, as Name <address>")
set(tk_screenshots ${TK_SCREENSHOTS_URL})
if(NOT tk_screenshots AND TK_HOMEPAGE)
  set(tk_screenshots ${TK_HOMEPAGE}/docs)
endif()
# Desktop-entry, metadata and icon names: PREFIX.PROGRAM.
set(TK_APP_ID_PREFIX ${TK_PACKAGE_NAME}.games)
set(TK_GAMES_DIR games)
set(TK_MEDIA_INSTALL_DIR share/games/${TK_PACKAGE_NAME}/media)
set(TK_ICON_SIZES 16 22 24 32 48 64 128 256)

# The programs find the installed media from their own folder, so a moved prefix still works.
file(RELATIVE_PATH tk_media_from_games /prefix/${TK_GAMES_DIR} /prefix/${TK_MEDIA_INSTALL_DIR})
file(RELATIVE_PATH tk_icons_from_games /prefix/${TK_GAMES_DIR} /prefix/share/icons/hicolor)
target_compile_definitions(tk_platform PRIVATE TK_INSTALLED_MEDIA_FOLDER="${tk_media_from_games}"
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

# The licence in Debian's machine-readable form, and the changelog compressed as Debian's are.
set(PACKAGE ${TK_PACKAGE_NAME})
set(VERSION ${TK_PACKAGE_VERSION})
set(MAINTAINER ${TK_MAINTAINER})
set(SOURCE_FIELD "")
if(TK_HOMEPAGE)
  set(SOURCE_FIELD "\nSource: ${TK_HOMEPAGE}")
endif()
configure_file(${tk_data}/doc/copyright.in ${tk_staged}/copyright @ONLY)
configure_file(${tk_data}/doc/changelog.in ${tk_staged}/changelog @ONLY)
add_custom_command(OUTPUT ${tk_staged}/changelog.gz
  COMMAND sh -c "gzip -9n < '${tk_staged}/changelog' > '${tk_staged}/changelog.gz'"
  DEPENDS ${tk_staged}/changelog VERBATIM)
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
  foreach(source ${tk_data}/applications/${program}.desktop.in ${tk_data}/metainfo/${program}.metainfo.xml.in)
    if(NOT EXISTS ${source})
      message(FATAL_ERROR "${program} has a menu entry but no ${source}")
    endif()
  endforeach()

  # The entry names the program by its installed path, which is only known at install time.
  install(CODE "
    set(EXEC \"\${CMAKE_INSTALL_PREFIX}/${TK_GAMES_DIR}/${program}\")
    set(ICON \"${app_id}\")
    configure_file(\"${tk_data}/applications/${program}.desktop.in\" \"${tk_staged}/${app_id}.desktop\" @ONLY)
    file(INSTALL \"${tk_staged}/${app_id}.desktop\" DESTINATION \"\${CMAKE_INSTALL_PREFIX}/share/applications\")
  ")

  set(APP_ID ${app_id})
  set(HOMEPAGE ${TK_HOMEPAGE})
  set(SCREENSHOTS ${tk_screenshots})
  set(RELEASE_DATE ${TK_RELEASE_DATE})
  # The home page and the screenshots below it are left out while unset.
  file(READ ${tk_data}/metainfo/${program}.metainfo.xml.in metainfo)
  if(NOT HOMEPAGE)
    string(REGEX REPLACE "\n *<url type=\"homepage\">@HOMEPAGE@</url>" "" metainfo "${metainfo}")
  endif()
  if(NOT SCREENSHOTS)
    string(REGEX REPLACE "\n *<screenshots>.*</screenshots>" "" metainfo "${metainfo}")
  endif()
  file(CONFIGURE OUTPUT ${tk_staged}/${app_id}.metainfo.xml CONTENT "${metainfo}" @ONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${tk_data}/metainfo/${program}.metainfo.xml.in)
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

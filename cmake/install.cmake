# Installed like a distribution's games: the programs in games/, their media in
# share/games/asobako/media, and for each game a menu entry, icons, AppStream metadata and a manual page.
set(TK_PACKAGE_NAME asobako)
set(TK_PACKAGE_VERSION 0.1.0)
set(TK_RELEASE_DATE 2026-12-21)
set(TK_HOMEPAGE "https://asobako.invalid" CACHE STRING "The project's web home, named in the metadata")
set(TK_SCREENSHOTS_URL "${TK_HOMEPAGE}/docs" CACHE STRING "Where the metadata's screenshots (docs/*.png) are served")
# Desktop-entry, metadata and icon names: PREFIX.PROGRAM.
set(TK_APP_ID_PREFIX ${TK_PACKAGE_NAME}.games)
set(TK_GAMES_DIR games)
set(TK_MEDIA_INSTALL_DIR share/games/${TK_PACKAGE_NAME}/media)
set(TK_ICON_SIZES 48 64 128 256)

# The programs find the installed media from their own folder, so a moved prefix still works.
file(RELATIVE_PATH tk_media_from_games /prefix/${TK_GAMES_DIR} /prefix/${TK_MEDIA_INSTALL_DIR})
target_compile_definitions(tk_platform PRIVATE TK_INSTALLED_MEDIA_FOLDER="${tk_media_from_games}")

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
  set(PACKAGE ${TK_PACKAGE_NAME})
  set(HOMEPAGE ${TK_HOMEPAGE})
  set(SCREENSHOTS ${TK_SCREENSHOTS_URL})
  set(VERSION ${TK_PACKAGE_VERSION})
  set(RELEASE_DATE ${TK_RELEASE_DATE})
  configure_file(${tk_data}/metainfo/${program}.metainfo.xml.in ${tk_staged}/${app_id}.metainfo.xml @ONLY)
  install(FILES ${tk_staged}/${app_id}.metainfo.xml DESTINATION share/metainfo)

  foreach(size ${TK_ICON_SIZES})
    set(icon ${tk_data}/icons/${size}x${size}/${program}.png)
    if(EXISTS ${icon})
      install(FILES ${icon} DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME ${app_id}.png)
    else()
      message(WARNING "${program} has no ${size}x${size} icon: run media_gen --icons data/icons")
    endif()
  endforeach()
  if(EXISTS ${tk_data}/icons/scalable/${program}.svg)
    install(FILES ${tk_data}/icons/scalable/${program}.svg DESTINATION share/icons/hicolor/scalable/apps
      RENAME ${app_id}.svg)
  endif()
endforeach()
add_custom_target(tk_man_pages ALL DEPENDS ${tk_man_pages})

include(${CMAKE_CURRENT_LIST_DIR}/package.cmake)

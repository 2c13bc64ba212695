# The package's name, version, description, dependencies, copyright and changelog are written once,
# in debian/ (the Debian source package's own files); the install rules and the CPack package read
# them from there. Sets:
#   TK_PACKAGE_NAME, TK_PACKAGE_VERSION       the source package and the newest changelog version
#   TK_PACKAGE_SECTION, TK_PACKAGE_PRIORITY   from the source stanza
#   TK_CONTROL_MAINTAINER                     the source stanza's Maintainer
#   TK_PACKAGE_SUMMARY, TK_PACKAGE_DESCRIPTION the binary's Description: its first line, and the
#                                             rest with the one-space indent and " ." lines undone
#   TK_PACKAGE_DEPENDS                        the binary's Depends without the ${...} substitutions
#   TK_RELEASES_XML                           an AppStream <release> per changelog version, newest first
set(tk_debian ${CMAKE_SOURCE_DIR}/debian)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${tk_debian}/control ${tk_debian}/changelog)

# The value of FIELD in the deb822 STANZA, continuation lines kept as they are.
function(tk_deb822_field stanza field out)
  string(REGEX MATCH "(^|\n)${field}:[^\n]*(\n[ \t][^\n]*)*" value "${stanza}")
  string(REGEX REPLACE "^\n?${field}:[ \t]*" "" value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

file(READ ${tk_debian}/control tk_control)
string(FIND "${tk_control}" "\n\n" tk_stanza_end)
string(SUBSTRING "${tk_control}" 0 ${tk_stanza_end} tk_source_stanza)
math(EXPR tk_stanza_end "${tk_stanza_end} + 2")
string(SUBSTRING "${tk_control}" ${tk_stanza_end} -1 tk_binary_stanza)

tk_deb822_field("${tk_source_stanza}" Source TK_PACKAGE_NAME)
tk_deb822_field("${tk_source_stanza}" Section TK_PACKAGE_SECTION)
tk_deb822_field("${tk_source_stanza}" Priority TK_PACKAGE_PRIORITY)
tk_deb822_field("${tk_source_stanza}" Maintainer TK_CONTROL_MAINTAINER)

tk_deb822_field("${tk_binary_stanza}" Description tk_description)
string(FIND "${tk_description}" "\n" tk_summary_end)
string(SUBSTRING "${tk_description}" 0 ${tk_summary_end} TK_PACKAGE_SUMMARY)
math(EXPR tk_summary_end "${tk_summary_end} + 2")
string(SUBSTRING "${tk_description}" ${tk_summary_end} -1 tk_description)
string(REPLACE "\n ." "\n" tk_description "${tk_description}")
string(REPLACE "\n " "\n" TK_PACKAGE_DESCRIPTION "${tk_description}")

tk_deb822_field("${tk_binary_stanza}" Depends tk_depends)
string(REGEX REPLACE "\\$\\{[^}]*\\}" "" tk_depends "${tk_depends}")
string(REGEX REPLACE "[ \t\n]*,[ \t\n]*" ";" tk_depends "${tk_depends}")
string(STRIP "${tk_depends}" tk_depends)
list(REMOVE_ITEM tk_depends "")
list(JOIN tk_depends ", " TK_PACKAGE_DEPENDS)

# The changelog: each entry's version from its heading line, its date from its trailer line and its
# items from the lines that start with "  * " (continuations joined on). Semicolons are held as
# @SEMICOLON@ while the text is a list of lines.
file(READ ${tk_debian}/changelog tk_changelog)
string(REPLACE ";" "@SEMICOLON@" tk_changelog "${tk_changelog}")
string(REPLACE "\n" ";" tk_changelog_lines "${tk_changelog}")
# Appends the item in tk_item, as XML, to tk_items.
macro(tk_add_release_item)
  if(tk_item)
    string(REPLACE "&" "&amp;" tk_item "${tk_item}")
    string(REPLACE "<" "&lt;" tk_item "${tk_item}")
    string(REPLACE ">" "&gt;" tk_item "${tk_item}")
    string(REPLACE "@SEMICOLON@" ";" tk_item "${tk_item}")
    string(APPEND tk_items "          <li>${tk_item}</li>\n")
  endif()
  set(tk_item "")
endmacro()
set(TK_PACKAGE_VERSION "")
set(TK_RELEASES_XML "")
set(tk_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
set(tk_items "")
set(tk_item "")
foreach(line IN LISTS tk_changelog_lines)
  if(line MATCHES "^[a-z0-9][a-z0-9.+-]* \\(([^)]+)\\)")
    set(tk_version ${CMAKE_MATCH_1})
    if(NOT TK_PACKAGE_VERSION)
      set(TK_PACKAGE_VERSION ${tk_version})
    endif()
    set(tk_items "")
    set(tk_item "")
  elseif(line MATCHES "^  \\* (.*)")
    tk_add_release_item()
    set(tk_item "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^    (.*)" AND tk_item)
    string(APPEND tk_item " ${CMAKE_MATCH_1}")
  elseif(line MATCHES "^ -- .*, ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    tk_add_release_item()
    list(FIND tk_months ${CMAKE_MATCH_2} tk_month)
    math(EXPR tk_month "${tk_month} + 1")
    math(EXPR tk_day "${CMAKE_MATCH_1}")
    set(tk_date "${CMAKE_MATCH_3}-0${tk_month}-0${tk_day}")
    string(REGEX REPLACE "-0([0-9][0-9])" "-\\1" tk_date "${tk_date}")
    string(APPEND TK_RELEASES_XML "    <release version=\"${tk_version}\" date=\"${tk_date}\">\n"
      "      <description>\n        <ul>\n${tk_items}        </ul>\n      </description>\n    </release>\n")
  endif()
endforeach()
string(REGEX REPLACE "\n$" "" TK_RELEASES_XML "${TK_RELEASES_XML}")
if(NOT TK_PACKAGE_VERSION)
  message(FATAL_ERROR "no version in ${tk_debian}/changelog")
endif()

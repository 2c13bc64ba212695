# cmake/debian_metadata.cmake on a small debian/ of its own: what the CPack package and the
# metadata take from the control file and the changelog.
#   cmake -DWORK=DIR -P debian_metadata_test.cmake
cmake_minimum_required(VERSION 3.25)
set(CMAKE_SOURCE_DIR ${WORK})
file(REMOVE_RECURSE ${WORK})
file(WRITE ${WORK}/debian/control [=[Source: toybox
Section: games
Priority: optional
Maintainer: Ann Example <ann@example.org>
Build-Depends:
 debhelper-compat (= 13),
Standards-Version: 4.6.2

Package: toybox
Architecture: any
Depends:
 fonts-a | fonts-b,
 ${misc:Depends},
 ${shlibs:Depends},
 libfoo1 (>= 2),
Description: two toys in a box
 The first paragraph:
  - an indented item.
 .
 The second paragraph.
]=])
file(WRITE ${WORK}/debian/changelog [=[toybox (1.10.0) unstable; urgency=medium

  * A change with a semicolon; and <markup> & an ampersand, over
    two lines.
  * A second change.

 -- Ann Example <ann@example.org>  Mon, 1 Feb 2027 09:30:00 +0000

toybox (1.9.0) unstable; urgency=low

  * The first.

 -- Ann Example <ann@example.org>  Thu, 24 Dec 2026 12:00:00 +0000
]=])
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/debian_metadata.cmake)

function(expect name actual expected)
  if(NOT actual STREQUAL expected)
    message(SEND_ERROR "${name}:\n  got      [${actual}]\n  expected [${expected}]")
  endif()
endfunction()
expect(name "${TK_PACKAGE_NAME}" "toybox")
expect(version "${TK_PACKAGE_VERSION}" "1.10.0")
expect(section "${TK_PACKAGE_SECTION}/${TK_PACKAGE_PRIORITY}" "games/optional")
expect(maintainer "${TK_CONTROL_MAINTAINER}" "Ann Example <ann@example.org>")
expect(depends "${TK_PACKAGE_DEPENDS}" "fonts-a | fonts-b, libfoo1 (>= 2)")
expect(summary "${TK_PACKAGE_SUMMARY}" "two toys in a box")
expect(description "${TK_PACKAGE_DESCRIPTION}" "The first paragraph:\n - an indented item.\n\nThe second paragraph.")
expect(releases "${TK_RELEASES_XML}" [=[    <release version="1.10.0" date="2027-02-01">
      <description>
        <ul>
          <li>A change with a semicolon; and &lt;markup&gt; &amp; an ampersand, over two lines.</li>
          <li>A second change.</li>
        </ul>
      </description>
    </release>
    <release version="1.9.0" date="2026-12-24">
      <description>
        <ul>
          <li>The first.</li>
        </ul>
      </description>
    </release>]=])

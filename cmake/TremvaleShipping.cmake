# What a user gets: the programs, their manual pages, the README and the
# copyright file with the licence, installed by `cmake --install` and
# packaged by `cpack -G DEB` (with the Debian changelog besides).
# The root CMakeLists.txt reads this file after every directory has been
# added, so that each program target is known here, whichever directory
# defines it. Tests, benchmark tools and fuzz targets are never installed.
include(GNUInstallDirs)

set(TREMVALE_DOC_DIR "${CMAKE_INSTALL_DATAROOTDIR}/doc/tremvale")
set(TREMVALE_MAN1_DIR "${CMAKE_INSTALL_MANDIR}/man1")

# The programs that are installed, each with its manual page doc/NAME.1;
# tremvale-prj only in a tree that has it.
set(TREMVALE_PROGRAMS tremvale)
if(TARGET tremvale-prj)
  list(APPEND TREMVALE_PROGRAMS tremvale-prj)
endif()

# A copied executable runs on another Linux machine of the same
# architecture without that machine's C++ library. The sanitizer build
# keeps the shared runtime that its own libraries expect.
if(NOT TREMVALE_SANITIZE AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  foreach(program IN LISTS TREMVALE_PROGRAMS)
    target_link_options(${program} PRIVATE -static-libstdc++ -static-libgcc)
  endforeach()
endif()

# The programs' relocations are resolved at the start and then made
# read-only, as Debian builds its programs.
if(NOT WIN32 AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  foreach(program IN LISTS TREMVALE_PROGRAMS)
    target_link_options(${program} PRIVATE -Wl,-z,relro -Wl,-z,now)
  endforeach()
endif()

# A run of tremvale is often a few milliseconds, of which the dynamic
# loader's start is a part: the linker leaves out the sections of the
# static C++ runtime that nothing calls, so that the loader has fewer
# symbols to bind and relocations to apply (for tremvale 88 bound symbols
# and 587 relocations instead of 147 and 2,514). The C library stays
# shared, so that the system's updates to it reach the programs.
if(NOT WIN32 AND NOT TREMVALE_SANITIZE AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  foreach(program IN LISTS TREMVALE_PROGRAMS)
    target_link_options(${program} PRIVATE -Wl,--gc-sections)
  endforeach()
endif()

# Manual pages are installed compressed (gzip -9n: no name, no time stamp,
# so that two builds give the same bytes).
set(TREMVALE_PROGRAM_LIST "")
set(compressed_pages "")
foreach(program IN LISTS TREMVALE_PROGRAMS)
  install(TARGETS ${program} RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
  set(page "${PROJECT_SOURCE_DIR}/doc/${program}.1")
  if(EXISTS "${page}")
    set(compressed "${PROJECT_BINARY_DIR}/man/${program}.1.gz")
    add_custom_command(OUTPUT "${compressed}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${PROJECT_BINARY_DIR}/man"
      COMMAND gzip -9nc "${page}" > "${compressed}"
      DEPENDS "${page}"
      COMMENT "Compressing the manual page ${program}.1"
      VERBATIM)
    list(APPEND compressed_pages "${compressed}")
    install(FILES "${compressed}" DESTINATION "${TREMVALE_MAN1_DIR}")
  endif()
  string(APPEND TREMVALE_PROGRAM_LIST "${program}\t$<TARGET_FILE:${program}>\n")
endforeach()
add_custom_target(tremvale_manual_pages ALL DEPENDS ${compressed_pages})

# The licence as Debian keeps it: the MIT text under the name Expat.
file(READ "${PROJECT_SOURCE_DIR}/LICENSE" licence_text)
string(REGEX REPLACE "\n+$" "" licence_text "${licence_text}")
string(REGEX REPLACE "\n\n" "\n.\n" licence_text "${licence_text}")
string(REGEX REPLACE "\n" "\n " licence_text "${licence_text}")
file(WRITE "${PROJECT_BINARY_DIR}/copyright"
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
  "Upstream-Name: tremvale\n"
  "\n"
  "Files: *\n"
  "Copyright: 2026 Tremvale\n"
  "License: Expat\n"
  " ${licence_text}\n")

# The README for those who use the programs (the source's README is about
# building them) and the copyright file, which holds the licence.
install(FILES "${PROJECT_SOURCE_DIR}/doc/README.md" "${PROJECT_BINARY_DIR}/copyright"
        DESTINATION "${TREMVALE_DOC_DIR}")

# For scripts/check-shipping.sh and scripts/release.sh: which programs this
# build installs, where their executables are, and the project's version.
file(GENERATE OUTPUT "${PROJECT_BINARY_DIR}/tremvale-programs.txt" CONTENT "${TREMVALE_PROGRAM_LIST}")
file(WRITE "${PROJECT_BINARY_DIR}/tremvale-version.txt" "${PROJECT_VERSION}\n")

# The package's version is the project's with the Debian revision of the
# top entry of packaging/debian/changelog; scripts/check-shipping.sh checks
# that the entry is the project's version.
file(STRINGS "${PROJECT_SOURCE_DIR}/packaging/debian/changelog" changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^tremvale \\(([^)-]+)-([^)]+)\\)")
  message(FATAL_ERROR "packaging/debian/changelog does not begin with an entry \"tremvale (VERSION-REVISION)\"")
endif()
set(TREMVALE_DEBIAN_REVISION "${CMAKE_MATCH_2}")
file(WRITE "${PROJECT_BINARY_DIR}/tremvale-package-version.txt"
  "${PROJECT_VERSION}-${TREMVALE_DEBIAN_REVISION}\n")

# The Debian package: `cpack -G DEB` in the build folder.
set(CPACK_PACKAGE_NAME tremvale)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Tremvale")
set(TREMVALE_MAINTAINER "Tremvale maintainers <maintainers@users.noreply.c-seed-9eeaa2fe.example>"
    CACHE STRING "The Maintainer field of the Debian package")
set(CPACK_PACKAGE_CONTACT "${TREMVALE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TREMVALE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "copy a Turbo C / Borland C++ project out of a development tree")
set(CPACK_PACKAGE_DESCRIPTION
    "Tremvale reads the project file (.PRJ) of the Turbo C / Borland C++ IDE,
takes the project's file list and the include files recorded for each file,
and copies them into an output tree that mirrors each file's directory,
copying only what is missing or older. DOS drives map onto host folders
(TREMVALE_DRIVE_<L>), so that a project kept in a DOS emulator's drive
folder can be extracted in one command.

Released under the MIT licence.")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_RESOURCE_FILE_README "${PROJECT_SOURCE_DIR}/README.md")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RELEASE "${TREMVALE_DEBIAN_REVISION}")
# The changelog, lintian's overrides, and programs stripped of the
# compiler's notes: packaging/debian/package-extras.cmake.
set(CPACK_TREMVALE_SOURCE_DIR "${PROJECT_SOURCE_DIR}")
set(CPACK_TREMVALE_STRIP "${CMAKE_STRIP}")
set(CPACK_PRE_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/packaging/debian/package-extras.cmake")
include(CPack)

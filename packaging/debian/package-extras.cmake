# Run by CPack (CPACK_PRE_BUILD_SCRIPTS) in the Debian package's staging
# folder, after the install and before the package is made: what Debian
# wants of a package and not of `cmake --install` into a prefix.
set(stage "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(readable OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

# The package's changelog, compressed without a name or time stamp.
set(changelog "${stage}/share/doc/tremvale/changelog.Debian.gz")
execute_process(COMMAND gzip -9nc "${CPACK_TREMVALE_SOURCE_DIR}/packaging/debian/changelog"
                OUTPUT_FILE "${changelog}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip of the Debian changelog failed: ${status}")
endif()
file(CHMOD "${changelog}" PERMISSIONS ${readable})

# What lintian is told to pass over, each with its reason in the file.
file(MAKE_DIRECTORY "${stage}/share/lintian/overrides")
file(COPY_FILE "${CPACK_TREMVALE_SOURCE_DIR}/packaging/debian/lintian-overrides"
     "${stage}/share/lintian/overrides/tremvale")
file(CHMOD "${stage}/share/lintian/overrides/tremvale" PERMISSIONS ${readable})

# The compiler's notes are of no use in a stripped program.
file(GLOB programs "${stage}/bin/*")
foreach(program IN LISTS programs)
  execute_process(COMMAND "${CPACK_TREMVALE_STRIP}" --remove-section=.comment --remove-section=.note
                          "${program}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "strip of ${program} failed: ${status}")
  endif()
endforeach()

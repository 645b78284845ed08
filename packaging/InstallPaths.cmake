# Where an install under the prefix TAVRIK_PREFIX (with the programs in TAVRIK_BINDIR below it)
# puts the program and the service's settings, and the unit made for them from its template:
# the package's prefix /usr keeps its settings in /etc, any other prefix in its own etc.
# Included at configure time for the package's unit and at install time for the prefix given
# there, since CPack installs with a prefix of its own.
if(IS_ABSOLUTE "${TAVRIK_BINDIR}")
    set(TAVRIK_PROGRAM "${TAVRIK_BINDIR}/tavrik-server")
else()
    set(TAVRIK_PROGRAM "${TAVRIK_PREFIX}/${TAVRIK_BINDIR}/tavrik-server")
endif()
if(TAVRIK_PREFIX STREQUAL "/usr")
    set(TAVRIK_ETC /etc)
else()
    set(TAVRIK_ETC "${TAVRIK_PREFIX}/etc")
endif()
set(TAVRIK_SETTINGS "${TAVRIK_ETC}/default/tavrik-server")
# The sandbox hides the home folders: a program installed in one (--prefix ~/.local) gets that
# one file back, read-only, on an empty home, where the service's own user can reach it.
if(TAVRIK_PROGRAM MATCHES "^(/home|/root|/run/user)/")
    set(TAVRIK_PROTECT_HOME "ProtectHome=tmpfs\nBindReadOnlyPaths=${TAVRIK_PROGRAM}")
else()
    set(TAVRIK_PROTECT_HOME "ProtectHome=yes")
endif()
if(TAVRIK_UNIT_OUTPUT)
    configure_file("${TAVRIK_UNIT_TEMPLATE}" "${TAVRIK_UNIT_OUTPUT}" @ONLY)
endif()

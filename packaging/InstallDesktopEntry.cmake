# Runs at install time: the entry's working folder is where the help file is
# installed under the prefix in use then (which for a package is not the
# prefix the build was configured with).
if(IS_ABSOLUTE "${OMBREL_DATADIR}")
    set(datadir "${OMBREL_DATADIR}")
else()
    set(datadir "${CMAKE_INSTALL_PREFIX}/${OMBREL_DATADIR}")
endif()
set(OMBREL_HELP_DIR "${datadir}/ombrelbeam")
configure_file("${OMBREL_DESKTOP_TEMPLATE}" "${OMBREL_DESKTOP_STAGE}/ombrelbeam.desktop" @ONLY)
file(INSTALL "${OMBREL_DESKTOP_STAGE}/ombrelbeam.desktop" DESTINATION "${datadir}/applications")

# The compile and link flags of a Debian package, as dpkg-buildflags gives
# them on the machine that builds it, for every target of the tree. Every
# hardening feature is asked for, since bindnow is off by default; the
# packager's own DEB_BUILD_MAINT_OPTIONS and DEB_*FLAGS_* settings still apply.
find_program(DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)

set(maint_options "hardening=+all $ENV{DEB_BUILD_MAINT_OPTIONS}")
foreach(kind IN ITEMS CPPFLAGS CXXFLAGS LDFLAGS)
    # Run from the source folder, whose path -ffile-prefix-map then takes out of the binary.
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env "DEB_BUILD_MAINT_OPTIONS=${maint_options}" ${DPKG_BUILDFLAGS} --get ${kind}
        WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
        OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(deb_${kind} UNIX_COMMAND "${flags}")
    message(STATUS "dpkg-buildflags ${kind}: ${flags}")
endforeach()

add_compile_options(${deb_CPPFLAGS} ${deb_CXXFLAGS})
add_link_options(${deb_LDFLAGS})

# Installs a build into a fresh prefix and checks what lands there: the
# program, which must run and name its version, and the manual page, equal
# to the one in the sources. The prefix is removed afterwards.
#
#   cmake -DBUILD_DIR=<build> -DSOURCE_DIR=<sources> -DPREFIX=<scratch prefix>
#         -DVERSION=<project version> -P check_install.cmake

foreach(required BUILD_DIR SOURCE_DIR PREFIX VERSION)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "check_install.cmake needs -D${required}=...")
  endif()
endforeach()

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE install_status OUTPUT_VARIABLE install_log ERROR_VARIABLE install_log)
if(NOT install_status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${install_status}):\n${install_log}")
endif()

set(program "${PREFIX}/bin/hued")
set(manual_page "${PREFIX}/share/man/man1/hued.1")
foreach(installed "${program}" "${manual_page}")
  if(NOT EXISTS "${installed}")
    message(FATAL_ERROR "not installed: ${installed}\n${install_log}")
  endif()
endforeach()

execute_process(COMMAND "${program}" --version RESULT_VARIABLE version_status OUTPUT_VARIABLE version_text)
if(NOT version_status EQUAL 0 OR NOT version_text STREQUAL "hued ${VERSION}\n")
  message(FATAL_ERROR "installed hued --version gave status ${version_status} and '${version_text}'")
endif()

file(SHA256 "${manual_page}" installed_page)
file(SHA256 "${SOURCE_DIR}/hued.1" source_page)
if(NOT installed_page STREQUAL source_page)
  message(FATAL_ERROR "the installed manual page differs from hued.1")
endif()

file(REMOVE_RECURSE "${PREFIX}")
message(STATUS "installed ${program} and ${manual_page}")

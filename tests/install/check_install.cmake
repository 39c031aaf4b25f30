# Installs a build into a fresh prefix and checks what lands there, and that
# nothing else does: the program, which must run and name its version, the
# manual page, equal to the one in the sources, and the completion scripts
# of bash, zsh and fish where each shell reads them under a prefix, each
# what the installed program writes for its shell. The prefix is removed
# afterwards.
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
set(bash_script "${PREFIX}/share/bash-completion/completions/hued")
set(zsh_script "${PREFIX}/share/zsh/site-functions/_hued")
set(fish_script "${PREFIX}/share/fish/vendor_completions.d/hued.fish")
set(expected "${program}" "${manual_page}" "${bash_script}" "${zsh_script}" "${fish_script}")
foreach(installed ${expected})
  if(NOT EXISTS "${installed}")
    message(FATAL_ERROR "not installed: ${installed}\n${install_log}")
  endif()
endforeach()
file(STRINGS "${BUILD_DIR}/install_manifest.txt" written)
list(SORT written)
list(SORT expected)
if(NOT written STREQUAL expected)
  message(FATAL_ERROR "the install wrote\n  ${written}\nnot\n  ${expected}")
endif()

execute_process(COMMAND "${program}" --version RESULT_VARIABLE version_status OUTPUT_VARIABLE version_text)
if(NOT version_status EQUAL 0 OR NOT version_text STREQUAL "hued ${VERSION}\n")
  message(FATAL_ERROR "installed hued --version gave status ${version_status} and '${version_text}'")
endif()

file(SHA256 "${manual_page}" installed_page)
file(SHA256 "${SOURCE_DIR}/hued.1" source_page)
if(NOT installed_page STREQUAL source_page)
  message(FATAL_ERROR "the installed manual page differs from hued.1")
endif()

foreach(shell bash zsh fish)
  execute_process(COMMAND "${program}" --completion ${shell} RESULT_VARIABLE script_status OUTPUT_VARIABLE script)
  file(READ "${${shell}_script}" installed_script)
  if(NOT script_status EQUAL 0 OR NOT installed_script STREQUAL script)
    message(FATAL_ERROR "${${shell}_script} is not what the installed hued --completion ${shell} writes")
  endif()
endforeach()

file(REMOVE_RECURSE "${PREFIX}")
message(STATUS "installed ${program}, ${manual_page} and the completions of bash, zsh and fish")

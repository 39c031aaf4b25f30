# Writes the completion scripts of bash, zsh and fish, each as the program
# prints it with --completion SHELL, into OUTPUT_DIR under the names the
# shells look for. A script whose text did not change is left alone.
#
#   cmake -DHUED=<program> -DOUTPUT_DIR=<dir> -P write_completions.cmake

foreach(required HUED OUTPUT_DIR)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "write_completions.cmake needs -D${required}=...")
  endif()
endforeach()

foreach(shell_and_name bash:hued zsh:_hued fish:hued.fish)
  string(REPLACE ":" ";" parts "${shell_and_name}")
  list(GET parts 0 shell)
  list(GET parts 1 name)
  execute_process(COMMAND "${HUED}" --completion ${shell} RESULT_VARIABLE status OUTPUT_VARIABLE script
                  ERROR_VARIABLE error)
  if(NOT status EQUAL 0 OR script STREQUAL "")
    message(FATAL_ERROR "${HUED} --completion ${shell} gave status ${status}: ${error}")
  endif()
  set(path "${OUTPUT_DIR}/${name}")
  set(old "")
  if(EXISTS "${path}")
    file(READ "${path}" old)
  endif()
  if(NOT old STREQUAL script)
    file(WRITE "${path}" "${script}")
  endif()
endforeach()

# Shared by the gridmap test scripts: run with -DTOOL=<gridmap program>.

if(NOT TOOL)
  message(FATAL_ERROR "pass -DTOOL=<path of the gridmap program>")
endif()

# run_gridmap(<prefix> args...): runs the program; sets <prefix>_RC, <prefix>_OUT, <prefix>_ERR.
function(run_gridmap prefix)
  execute_process(COMMAND "${TOOL}" ${ARGN}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${prefix}_RC "${rc}" PARENT_SCOPE)
  set(${prefix}_OUT "${out}" PARENT_SCOPE)
  set(${prefix}_ERR "${err}" PARENT_SCOPE)
endfunction()

# read_summary(<prefix> <output>): the output must end with the summary line;
# sets <prefix>_OPTIMAL, <prefix>_PROBLEMS and <prefix>_WORST from it.
function(read_summary prefix out)
  set(number "[0-9]+\\.[0-9]+")
  if(NOT out MATCHES "(^|\n)optimal: ([0-9]+)/([0-9]+), worst error: (${number}|inf), total: ${number} s, mean: ${number} ms\n$")
    message(FATAL_ERROR "the output does not end with the summary line:\n${out}")
  endif()
  set(${prefix}_OPTIMAL "${CMAKE_MATCH_2}" PARENT_SCOPE)
  set(${prefix}_PROBLEMS "${CMAKE_MATCH_3}" PARENT_SCOPE)
  set(${prefix}_WORST "${CMAKE_MATCH_4}" PARENT_SCOPE)
endfunction()

# expect_summary(<output> <optimal> <problems> <worst error>)
function(expect_summary out optimal problems worst)
  read_summary(got "${out}")
  if(NOT got_OPTIMAL STREQUAL optimal OR NOT got_PROBLEMS STREQUAL problems
     OR NOT got_WORST STREQUAL worst)
    message(FATAL_ERROR "expected optimal: ${optimal}/${problems}, worst error: ${worst}; got "
                        "${got_OPTIMAL}/${got_PROBLEMS}, ${got_WORST}")
  endif()
endfunction()

# Every problem of the shipped reference map must get an optimal route from the
# game's A*, and Boost's A* must agree with it. Run with -DTOOL=... -DDATA=<folder>.
include("${CMAKE_CURRENT_LIST_DIR}/GridMapTestSupport.cmake")

set(map "${DATA}/arena2.map")
set(scen "${DATA}/arena2.map.scen")
run_gridmap(run "${map}" "${scen}" --compare)
message("${run_OUT}${run_ERR}")
if(NOT run_RC EQUAL 0)
  message(FATAL_ERROR "gridmap exited with ${run_RC}")
endif()
if(NOT run_OUT MATCHES "boost: agrees with the game on ([0-9]+)/([0-9]+)"
   OR NOT CMAKE_MATCH_1 STREQUAL CMAKE_MATCH_2)
  message(FATAL_ERROR "Boost's lengths do not all agree with the game's")
endif()
read_summary(summary "${run_OUT}")
if(summary_PROBLEMS EQUAL 0 OR NOT summary_OPTIMAL EQUAL summary_PROBLEMS)
  message(FATAL_ERROR "${summary_OPTIMAL} of ${summary_PROBLEMS} routes are optimal")
endif()

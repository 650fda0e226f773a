# Made-up maps: an open one, whose corner-to-corner optimum is known in closed
# form, and one with a third of its cells blocked, whose optima (some of them
# "no route") both searches must reach. Run with -DTOOL=... -DWORK=<folder>.
include("${CMAKE_CURRENT_LIST_DIR}/GridMapTestSupport.cmake")

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

run_gridmap(open --generate 7 5 0 1 3 "${WORK}/open")
if(NOT open_RC EQUAL 0 OR NOT open_OUT MATCHES "7 x 5 cells, 7 problems")
  message(FATAL_ERROR "generating an open map: got ${open_RC}:\n${open_OUT}${open_ERR}")
endif()
file(READ "${WORK}/open.map" map)
if(NOT map STREQUAL "type octile\nheight 5\nwidth 7\nmap\n.......\n.......\n.......\n.......\n.......\n")
  message(FATAL_ERROR "the open map is not open:\n${map}")
endif()
# Four diagonal steps and two straight ones, 4 x sqrt 2 + 2, each way round.
file(STRINGS "${WORK}/open.map.scen" lines)
list(GET lines 1 first)
list(GET lines 4 fourth)
if(NOT first STREQUAL "0\topen.map\t7\t5\t0\t0\t6\t4\t7.65685425"
   OR NOT fourth STREQUAL "0\topen.map\t7\t5\t0\t4\t6\t0\t7.65685425")
  message(FATAL_ERROR "the corner-to-corner problems are wrong:\n${first}\n${fourth}")
endif()
run_gridmap(open_run "${WORK}/open.map" "${WORK}/open.map.scen" --compare)
if(NOT open_run_RC EQUAL 0 OR NOT open_run_OUT MATCHES "boost: agrees with the game on 7/7, optimal: 7/7")
  message(FATAL_ERROR "searching the open map: got ${open_run_RC}:\n${open_run_OUT}${open_run_ERR}")
endif()
expect_summary("${open_run_OUT}" 7 7 "0.000000")

run_gridmap(rough --generate 40 30 35 5 40 "${WORK}/rough")
file(READ "${WORK}/rough.map.scen" scen)
if(NOT scen MATCHES "\t0\\.00000000\n" OR NOT scen MATCHES "\t[1-9][0-9]*\\.[0-9]+\n")
  message(FATAL_ERROR "the rough map should have problems with and without a route:\n${scen}")
endif()
run_gridmap(rough_run "${WORK}/rough.map" "${WORK}/rough.map.scen" --compare)
if(NOT rough_run_RC EQUAL 0 OR NOT rough_run_OUT MATCHES "boost: agrees with the game on 44/44, optimal: 44/44")
  message(FATAL_ERROR "searching the rough map: got ${rough_run_RC}:\n${rough_run_OUT}${rough_run_ERR}")
endif()

foreach(bad "7;5;0;1;3" "1;5;0;1;3;${WORK}/x" "7;5;91;1;3;${WORK}/x" "7;five;0;1;3;${WORK}/x")
  run_gridmap(bad --generate ${bad})
  if(NOT bad_RC EQUAL 2 OR NOT bad_ERR MATCHES "^usage: gridmap --generate W H BLOCKED SEED PROBLEMS OUT")
    message(FATAL_ERROR "--generate ${bad}: got ${bad_RC}:\n${bad_ERR}")
  endif()
endforeach()

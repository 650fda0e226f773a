# A map split in two by a wall: an optimum of 0 between cells on either side
# says there is no route, and the game finding none is right. Optima are
# matched to the precision the file prints them with: "2.4" holds the route of
# length 2.41421356, a length printed to eight decimals is held to them.
# Run with -DTOOL=... -DWORK=<folder>.
include("${CMAKE_CURRENT_LIST_DIR}/GridMapTestSupport.cmake")

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(WRITE "${WORK}/split.map" [=[
type octile
height 3
width 5
map
..@..
..@..
..@..
]=])
file(WRITE "${WORK}/right.map.scen" [=[
version 1
0	split.map	5	3	0	0	4	0	0
0	split.map	5	3	0	0	1	1	1.41
0	split.map	5	3	0	0	1	2	2.4
0	split.map	5	3	3	0	3	0	0
]=])
# Half a thousandth off at eight decimals, and an optimum of 0 between two
# cells that a route joins.
file(WRITE "${WORK}/wrong.map.scen" [=[
version 1
0	split.map	5	3	0	0	1	2	2.41471356
0	split.map	5	3	0	0	0	2	0
]=])

run_gridmap(right "${WORK}/split.map" "${WORK}/right.map.scen" --compare)
if(NOT right_RC EQUAL 0)
  message(FATAL_ERROR "exit code ${right_RC} for optimal answers:\n${right_OUT}${right_ERR}")
endif()
if(NOT right_OUT MATCHES "boost: agrees with the game on 4/4, optimal: 4/4")
  message(FATAL_ERROR "Boost does not agree:\n${right_OUT}")
endif()
# The worst error is the coarsest optimum's rounding, 2.41421356 - 2.4.
expect_summary("${right_OUT}" 4 4 "0.014214")

run_gridmap(wrong "${WORK}/split.map" "${WORK}/wrong.map.scen")
if(NOT wrong_RC EQUAL 1)
  message(FATAL_ERROR "exit code ${wrong_RC} for wrong optima:\n${wrong_OUT}")
endif()
foreach(miss
    "wrong\\.map\\.scen:2: \\(0, 0\\) to \\(1, 2\\): the game's route has length 2\\.41421356, the optimum is 2\\.41471356"
    "wrong\\.map\\.scen:3: \\(0, 0\\) to \\(0, 2\\): the game's route has length 2\\.00000000, the file says there is no route")
  if(NOT wrong_OUT MATCHES "${miss}")
    message(FATAL_ERROR "a miss is not reported:\n${wrong_OUT}")
  endif()
endforeach()
expect_summary("${wrong_OUT}" 0 2 "inf")

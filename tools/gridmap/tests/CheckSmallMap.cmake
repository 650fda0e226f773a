# A hand-made map whose routes are worked out by hand: the wall in column 2
# mixes the blocked cell kinds, and the only way round it passes two corners
# that a route cutting corners would take diagonally (6.66 instead of 7.83).
# A wrong optimum must be reported as such. Run with -DTOOL=... -DWORK=<folder>.
include("${CMAKE_CURRENT_LIST_DIR}/GridMapTestSupport.cmake")

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(WRITE "${WORK}/wall.map" [=[
type octile
height 4
width 5
map
S.T..
..W.G
..O..
.....
]=])
# Round the wall: (0,0) to (1,3) is 2 + sqrt 2, then 2 along the bottom row,
# then (3,3) to (4,1) is 1 + sqrt 2. A diagonal next to a blocked side cell is
# refused, an open one, (1,0) to (0,1), is taken.
set(problems [=[
0	wall.map	5	4	0	0	4	1	7.82842712
0	wall.map	5	4	1	0	0	1	1.41421356
0	wall.map	5	4	3	0	3	0	0
]=])
file(WRITE "${WORK}/wall.map.scen" "version 1\n${problems}")
string(REPLACE "7.82842712" "7.80000000" wrong "${problems}")
file(WRITE "${WORK}/wrong.map.scen" "version 1\n${wrong}")

run_gridmap(right "${WORK}/wall.map" "${WORK}/wall.map.scen" --compare)
if(NOT right_RC EQUAL 0)
  message(FATAL_ERROR "exit code ${right_RC} for optimal routes:\n${right_OUT}${right_ERR}")
endif()
if(NOT right_OUT MATCHES "boost: agrees with the game on 3/3, optimal: 3/3")
  message(FATAL_ERROR "Boost does not agree:\n${right_OUT}")
endif()
expect_summary("${right_OUT}" 3 3 "0.000000")

run_gridmap(wrong "${WORK}/wall.map" "${WORK}/wrong.map.scen")
if(NOT wrong_RC EQUAL 1)
  message(FATAL_ERROR "exit code ${wrong_RC} for a route longer than the optimum:\n${wrong_OUT}")
endif()
if(NOT wrong_OUT MATCHES "wrong\\.map\\.scen:2: \\(0, 0\\) to \\(4, 1\\): the game's route has length 7\\.82842712")
  message(FATAL_ERROR "the miss is not reported with its line:\n${wrong_OUT}")
endif()
expect_summary("${wrong_OUT}" 2 3 "0.028427")

# Bad input files give exactly one error line that names the file and the
# line, and exit code 2. Run with -DTOOL=... -DWORK=<folder>.
include("${CMAKE_CURRENT_LIST_DIR}/GridMapTestSupport.cmake")

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

set(good_map "type octile\nheight 2\nwidth 3\nmap\n...\n.@.\n")
set(good_scen "version 1\n0\tm.map\t3\t2\t0\t0\t2\t1\t2.41421356\n")

# check_bad(<name> <map text> <scen text> <file named> <line> <message regex>)
function(check_bad name map scen file line message)
  file(WRITE "${WORK}/${name}.map" "${map}")
  file(WRITE "${WORK}/${name}.scen" "${scen}")
  run_gridmap(run "${WORK}/${name}.map" "${WORK}/${name}.scen")
  set(where "${WORK}/${name}.${file}")
  if(NOT line STREQUAL "")
    string(APPEND where ":${line}")
  endif()
  string(REGEX REPLACE "([][.+*?^$()|\\\\])" "\\\\\\1" where "${where}")
  if(NOT run_RC EQUAL 2 OR NOT run_OUT STREQUAL ""
     OR NOT run_ERR MATCHES "^gridmap: ${where}: ${message}[^\n]*\n$")
    message(FATAL_ERROR "${name}: expected one error line at ${file}:${line} matching "
                        "\"${message}\" and exit code 2, got ${run_RC}:\n${run_OUT}${run_ERR}")
  endif()
endfunction()

check_bad(height_word "type octile\nheight two\nwidth 3\nmap\n...\n...\n" "${good_scen}"
  map 2 "height \"two\" is not a positive whole number")
check_bad(other_type "type tile\nheight 2\nwidth 3\nmap\n...\n...\n" "${good_scen}"
  map 1 "map type \"tile\" is not supported")
check_bad(no_width "type octile\nheight 2\nmap\n...\n...\n" "${good_scen}"
  map 3 "the header before \"map\" lacks its width")
check_bad(no_map_line "type octile\nheight 2\nwidth 3\n" "${good_scen}"
  map 4 "the header has no line \"map\"")
check_bad(short_row "type octile\nheight 2\nwidth 3\nmap\n...\n..\n" "${good_scen}"
  map 6 "the row has 2 cells, the header says 3")
check_bad(few_rows "type octile\nheight 3\nwidth 3\nmap\n...\n...\n" "${good_scen}"
  map 7 "the map ends after 2 rows, the header says 3")
check_bad(no_version "${good_map}" "0\tm.map\t3\t2\t0\t0\t2\t1\t2.41421356\n"
  scen 1 "expected \"version 1\"")
check_bad(few_fields "${good_map}" "version 1\n0\tm.map\t3\t2\t0\t0\t2\t1\t2.41\n0\tm.map\t3\t2\t0\t0\t2\t1\n"
  scen 3 "expected \"bucket map width height")
check_bad(outside "${good_map}" "version 1\n0\tm.map\t3\t2\t0\t0\t3\t1\t2.41421356\n"
  scen 2 "the start \\(0, 0\\) or the goal \\(3, 1\\) lies outside the 3 x 2 map")
check_bad(other_size "${good_map}" "version 1\n0\tm.map\t4\t2\t0\t0\t2\t1\t2.41421356\n"
  scen 2 "the problem is for a 4 x 2 map, the map is 3 x 2")
check_bad(blocked_goal "${good_map}" "version 1\n0\tm.map\t3\t2\t0\t0\t1\t1\t1.41421356\n"
  scen 2 "the goal \\(1, 1\\) is a blocked cell")

# A file that is not there is named without a line.
run_gridmap(absent "${WORK}/absent.map" "${WORK}/absent.scen")
if(NOT absent_RC EQUAL 2 OR NOT absent_ERR MATCHES "^gridmap: [^\n]*absent\\.map: cannot open the map file\n$")
  message(FATAL_ERROR "a missing map: got ${absent_RC}:\n${absent_ERR}")
endif()
run_gridmap(usage "${WORK}/absent.map")
if(NOT usage_RC EQUAL 2 OR NOT usage_ERR MATCHES "^usage: gridmap MAP SCEN \\[--compare\\]\n$")
  message(FATAL_ERROR "a bad command line: got ${usage_RC}:\n${usage_ERR}")
endif()

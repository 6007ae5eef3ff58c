# Runs one bench as a smoke run (the test sets FINORA_BENCH_SMOKE): it fails when the bench does
# not end well, prints no case line in a form of bench/CaseLine.h, or opens the engine itself.
#   cmake -DBENCH=<program> -DSOURCE=<its source> -P SmokeRun.cmake
# A floor opened otherwise than the program's connection (with the engine's lock on every call, or
# no wait for a lock) is another floor: benches open the engine only through BenchDatabase.h.
file(READ "${SOURCE}" source)
if(source MATCHES "sqlite3_open")
  message(FATAL_ERROR "${SOURCE} opens the engine itself, not through BenchDatabase::openBare")
endif()
execute_process(COMMAND "${BENCH}" OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE result)
message("${output}${errors}")
if(NOT result STREQUAL "0")
  message(FATAL_ERROR "${BENCH} did not end well: ${result}")
endif()
set(number "[0-9]+(\\.[0-9]+)?")
set(measured "ours=${number} floor=${number} ratio=${number}|first=${number} second=${number}|MB=${number}")
if(NOT "\n${output}" MATCHES "\n[a-z0-9-]+ N=[0-9]+ (${measured})\n")
  message(FATAL_ERROR "${BENCH} printed no case line")
endif()

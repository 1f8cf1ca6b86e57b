# Runs `quillmarsh simulate` twice with the same seed and fails unless the summaries and the
# timelines are the same. -DGAME=<quillmarsh> -DASSETS=<pack> -DOUT=<folder> -DHOURS=<game hours>
foreach(run first second)
  execute_process(
    COMMAND ${GAME} simulate --assets ${ASSETS} --policy engaged --hours ${HOURS} --seed 1 --no-plot
            --out ${OUT}/${run}
    OUTPUT_VARIABLE summary_${run} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the ${run} run failed (${status})")
  endif()
  file(READ ${OUT}/${run}.csv timeline_${run})
endforeach()
if(NOT summary_first STREQUAL summary_second OR NOT timeline_first STREQUAL timeline_second)
  message(FATAL_ERROR "two runs with the same seed differ:\n${summary_first}\n${summary_second}")
endif()
string(FIND "${summary_first}" "policy engaged" found)
if(found EQUAL -1)
  message(FATAL_ERROR "no summary:\n${summary_first}")
endif()
message(STATUS "${summary_first}")

# Makes the help PDF from its groff source: cmake -DGROFF=... -DSOURCE=... -DOUTPUT=... -P this.
execute_process(
  COMMAND "${GROFF}" -ms -Tpdf -dpaper=a4 -P-pa4 "${SOURCE}"
  OUTPUT_FILE "${OUTPUT}.part"
  RESULT_VARIABLE result
  ERROR_VARIABLE errors)
if(NOT result EQUAL 0 OR errors)
  file(REMOVE "${OUTPUT}.part")
  message(FATAL_ERROR "groff could not make ${OUTPUT}: ${result} ${errors}")
endif()
file(RENAME "${OUTPUT}.part" "${OUTPUT}")

# Configures project/ four times: the clean graph must pass the layering check, the broken one
# must stop the configuration naming every plain target that reaches the forbidden library and
# the chain it takes, the reached one must stop it with its check's own hint, and the included
# one must stop it naming the file that includes the forbidden folder's header.
# Run with -DHERE=<this folder> -DWORK=<scratch folder> -DMODULE=<module>.
function(configure case rc_var out_var)
  file(REMOVE_RECURSE ${WORK}/${case})
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${HERE}/project -B ${WORK}/${case} -DCASE=${case}
            -DLAYERING_MODULE=${MODULE}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${rc_var} ${rc} PARENT_SCOPE)
  set(${out_var} "${out}${err}" PARENT_SCOPE)
endfunction()

# expect_refusal(<case> NAMES <text>... [NOT <text>...]): configuring case must fail, and its
# output (runs of blanks and line breaks read as one space) must hold every NAMES text and no
# NOT text.
function(expect_refusal case)
  cmake_parse_arguments(ARG "" "" "NAMES;NOT" ${ARGN})
  configure(${case} rc out)
  if(rc EQUAL 0)
    message(FATAL_ERROR "The ${case} case passed the layering check:\n${out}")
  endif()
  string(REGEX REPLACE "[ \n]+" " " flat "${out}")
  foreach(expected IN LISTS ARG_NAMES)
    string(FIND "${flat}" "${expected}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "The refusal does not name \"${expected}\":\n${out}")
    endif()
  endforeach()
  foreach(unexpected IN LISTS ARG_NOT)
    string(FIND "${flat}" "${unexpected}" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "The refusal names \"${unexpected}\":\n${out}")
    endif()
  endforeach()
endfunction()

configure(clean rc out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "The clean graph was refused:\n${out}")
endif()

expect_refusal(broken NAMES
  "plain_base -> helper -> ui_part -> Fake::Widgets"
  "model -> plain_base -> helper -> ui_part -> Fake::Widgets")

# A check with its own hint: the chain through the window, and the hint instead of the default.
expect_refusal(reached
  NAMES "publisher -> window -> model" "Reach the model through its interface."
  NOT "user-interface target")

# Only the file that includes a model header is named; its neighbours include none.
expect_refusal(included
  NAMES "part/send_part.h: # include \"model/table.h\"" "Include the model's interface instead."
  NOT "send.cpp" "send.h:")

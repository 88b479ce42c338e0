# Configures project/ twice: the clean graph must pass the layering check, and the broken one
# must stop the configuration naming every plain target that reaches the forbidden library and
# the chain it takes. Run with -DHERE=<this folder> -DWORK=<scratch folder> -DMODULE=<module>.
function(configure case rc_var out_var)
  file(REMOVE_RECURSE ${WORK}/${case})
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${HERE}/project -B ${WORK}/${case} -DCASE=${case}
            -DLAYERING_MODULE=${MODULE}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${rc_var} ${rc} PARENT_SCOPE)
  set(${out_var} "${out}${err}" PARENT_SCOPE)
endfunction()

configure(clean rc out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "The clean graph was refused:\n${out}")
endif()

configure(broken rc out)
if(rc EQUAL 0)
  message(FATAL_ERROR "The broken graph passed the layering check:\n${out}")
endif()
string(REGEX REPLACE "[ \n]+" " " flat "${out}")
foreach(expected
    "plain_base -> helper -> ui_part -> Fake::Widgets"
    "model -> plain_base -> helper -> ui_part -> Fake::Widgets")
  string(FIND "${flat}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "The refusal does not name \"${expected}\":\n${out}")
  endif()
endforeach()

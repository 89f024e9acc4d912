# Builds two lessons again into SCRATCH and compares them byte for byte with the build's.
file(REMOVE_RECURSE ${SCRATCH})
execute_process(COMMAND ${BUILDER} ${SOURCES} ${SCRATCH} unit1 pron RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the lesson builder failed: ${result}")
endif()
foreach(name unit1 pron)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${SCRATCH}/${name}.swf ${BUILT}/${name}.swf
                  RESULT_VARIABLE different)
  if(different)
    message(FATAL_ERROR "${name}.swf built again differs from the build's")
  endif()
endforeach()

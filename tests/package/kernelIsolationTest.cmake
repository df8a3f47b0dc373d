# cmake -DCXX=... -DINCLUDES=dir1|dir2 -DHEADER=linkCovariates.h -DWORK_DIR=... -P kernelIsolationTest.cmake
#
# The kernel library sees only the kernels' own folders: with its include
# folders a unit that includes a kernel header compiles, and one that
# includes the host header (mexInterface.h) does not, because that header is
# not found.
string(REPLACE "|" ";" includes "${INCLUDES}")
set(flags "")
foreach(dir ${includes})
  list(APPEND flags "-I${dir}")
endforeach()
file(MAKE_DIRECTORY "${WORK_DIR}")

function(compile header out)
  file(WRITE "${WORK_DIR}/unit.cpp" "#include \"${header}\"\n")
  execute_process(COMMAND "${CXX}" -std=c++17 -fsyntax-only ${flags} "${WORK_DIR}/unit.cpp"
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(${out}_status "${status}" PARENT_SCOPE)
  set(${out}_output "${output}" PARENT_SCOPE)
endfunction()

compile("${HEADER}" kernel)
if(NOT kernel_status EQUAL 0)
  message(FATAL_ERROR "a unit including ${HEADER} does not compile:\n${kernel_output}")
endif()
compile("mexInterface.h" host)
if(host_status EQUAL 0)
  message(FATAL_ERROR "a unit of the kernel library can include the host header")
endif()
if(NOT host_output MATCHES "mexInterface\\.h")
  message(FATAL_ERROR "the host header failed for another reason:\n${host_output}")
endif()
message(STATUS "kernels see ${INCLUDES}; the host header is out of their reach")

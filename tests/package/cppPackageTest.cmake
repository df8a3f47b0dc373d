# The C++ package as a user meets it: install the build into a scratch
# prefix, then configure examples/cpp there with find_package(Quillon), build
# it, run it and compare its output; and compile every installed header on
# its own, through the imported target.
#
#   cmake -DSOURCE_DIR=... -DBUILD_DIR=... -DWORK_DIR=... -DCONFIG=... -DGENERATOR=...
#         -DCXX_COMPILER=... -DVERSION=... [-DTOOLCHAIN_FILE=...] -P cppPackageTest.cmake

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "failed (${status}): ${ARGN}\n${out}\n${err}")
  endif()
  set(output "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE "${WORK_DIR}")
set(prefix "${WORK_DIR}/prefix")
run(${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${prefix}" --config "${CONFIG}")

# The installed package names no folder of the source or build tree: it
# works wherever the prefix is moved.
file(GLOB_RECURSE configFiles "${prefix}/*.cmake")
if(NOT configFiles)
  message(FATAL_ERROR "no CMake package files installed under the prefix")
endif()
foreach(file ${configFiles})
  file(READ "${file}" text)
  string(FIND "${text}" "${SOURCE_DIR}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "${file} names a folder of the source tree")
  endif()
endforeach()

set(configureArguments -G "${GENERATOR}" "-DCMAKE_BUILD_TYPE=${CONFIG}"
    "-DCMAKE_PREFIX_PATH=${prefix}" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
    "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}")
if(TOOLCHAIN_FILE)
  list(APPEND configureArguments "-DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN_FILE}")
endif()

# The example, found through the scratch prefix and nothing else.
set(example "${WORK_DIR}/example")
run(${CMAKE_COMMAND} -S "${SOURCE_DIR}/examples/cpp" -B "${example}" ${configureArguments})
file(STRINGS "${example}/CMakeCache.txt" quillonDir REGEX "^Quillon_DIR:")
string(REGEX REPLACE "^[^=]*=" "" quillonDir "${quillonDir}")
string(FIND "${quillonDir}" "${prefix}/" at)
if(NOT at EQUAL 0)
  message(FATAL_ERROR "the example found Quillon in '${quillonDir}', not in the scratch prefix")
endif()
run(${CMAKE_COMMAND} --build "${example}" --config "${CONFIG}")
find_program(program quillon_example PATHS "${example}" "${example}/${CONFIG}" NO_DEFAULT_PATH)
if(NOT program)
  message(FATAL_ERROR "the example program was not built")
endif()
run("${program}")
set(expected
    "projection of (3, 1, 2) onto sum x <= 3: (2, 0, 1), 3 entries removed\n"
    "edge 1 features: 11 12 21 22\n"
    "edge 2 features: 21 22 31 32\n"
    "pseudo-likelihood 0.441833, gradients -0.392857 (node) and -0.392857 (edge)\n")
string(CONCAT expected ${expected})
if(NOT output STREQUAL expected)
  message(FATAL_ERROR "the example printed\n${output}\ninstead of\n${expected}")
endif()

# The release, in the version header and the package version file alike.
file(STRINGS "${prefix}/include/quillon/version.h" versionLine REGEX "QUILLON_VERSION_STRING")
if(NOT versionLine MATCHES "\"${VERSION}\"")
  message(FATAL_ERROR "quillon/version.h gives '${versionLine}', not ${VERSION}")
endif()
file(GLOB_RECURSE versionFile "${prefix}/*/QuillonConfigVersion.cmake")
file(STRINGS "${versionFile}" packageVersion REGEX "PACKAGE_VERSION \"")
if(NOT packageVersion MATCHES "\"${VERSION}\"")
  message(FATAL_ERROR "QuillonConfigVersion.cmake gives '${packageVersion}', not ${VERSION}")
endif()

# The kernels' headers only: <quillon/quillon.h> includes every other
# installed header, and none of them includes the host's.
file(READ "${prefix}/include/quillon/quillon.h" umbrella)
file(GLOB installedHeaders "${prefix}/include/quillon/*.h")
foreach(header ${installedHeaders})
  get_filename_component(name "${header}" NAME)
  if(NOT name STREQUAL "quillon.h" AND NOT umbrella MATCHES "#include \"${name}\"")
    message(FATAL_ERROR "quillon/${name} is installed but <quillon/quillon.h> does not include it")
  endif()
  file(READ "${header}" text)
  # Entries and records only: the steps behind them stay in the build tree.
  if(text MATCHES "namespace internal")
    message(FATAL_ERROR "quillon/${name} declares steps of a kernel (namespace internal)")
  endif()
  if(text MATCHES "mexInterface")
    message(FATAL_ERROR "quillon/${name} includes the host header")
  endif()
endforeach()
if(NOT umbrella MATCHES "QUILLON_VERSION_H" AND NOT umbrella MATCHES "#include \"version.h\"")
  message(FATAL_ERROR "<quillon/quillon.h> does not give the version")
endif()

# Every installed header compiles on its own with only what the target gives.
file(GLOB headers RELATIVE "${prefix}/include" "${prefix}/include/quillon/*.h")
list(LENGTH headers headerCount)
if(headerCount EQUAL 0)
  message(FATAL_ERROR "no headers installed under include/quillon")
endif()
set(headerProject "${WORK_DIR}/headers")
set(units "")
foreach(header ${headers})
  get_filename_component(name "${header}" NAME_WE)
  file(WRITE "${headerProject}/${name}.cpp" "#include <${header}>\n")
  list(APPEND units "${name}.cpp")
endforeach()
list(JOIN units " " units)
file(WRITE "${headerProject}/CMakeLists.txt"
     "cmake_minimum_required(VERSION 3.20)\nproject(QuillonHeaders LANGUAGES CXX)\n"
     "find_package(Quillon REQUIRED)\nadd_library(headers OBJECT ${units})\n"
     "target_compile_options(headers PRIVATE -Wall -Wextra -Wpedantic -Werror)\n"
     "target_link_libraries(headers PRIVATE Quillon::kernels)\n")
run(${CMAKE_COMMAND} -S "${headerProject}" -B "${headerProject}/build" ${configureArguments})
run(${CMAKE_COMMAND} --build "${headerProject}/build" --config "${CONFIG}")
message(STATUS "C++ package: ${headerCount} headers, the example built and run against the prefix")

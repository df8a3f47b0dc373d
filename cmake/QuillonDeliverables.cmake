# Reads deliverables.txt, the one list of the deliverables and their units,
# into:
#   QUILLON_DELIVERABLES        the names, in the order of the file
#   QUILLON_<NAME>_GATEWAY      the unit holding its mexFunction
#   QUILLON_<NAME>_UNITS        every unit it compiles: gateway, family, (all), kernels
#   QUILLON_<NAME>_FUZZ         its fuzz call form
#   QUILLON_KERNEL_UNITS        the kernel units of all deliverables
#   QUILLON_GATEWAY_SHARED_UNITS  the units of the "(...)" lines
#   QUILLON_KERNEL_INCLUDE_DIRS   the folders of the kernel units
#   QUILLON_INCLUDE_DIRS        the folders of every unit (what a gateway sees)
# A unit named there that does not exist ends the configuration.

set(QUILLON_DELIVERABLE_LIST "${CMAKE_SOURCE_DIR}/deliverables.txt")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${QUILLON_DELIVERABLE_LIST}")

# The units of one field, each checked to exist.
function(quillon_field_units field out)
  string(STRIP "${field}" field)
  separate_arguments(units UNIX_COMMAND "${field}")
  foreach(unit ${units})
    if(NOT EXISTS "${CMAKE_SOURCE_DIR}/${unit}")
      message(FATAL_ERROR "deliverables.txt names ${unit}, which does not exist")
    endif()
  endforeach()
  set(${out} ${units} PARENT_SCOPE)
endfunction()

file(STRINGS "${QUILLON_DELIVERABLE_LIST}" quillonLines)
set(QUILLON_DELIVERABLES "")
set(QUILLON_KERNEL_UNITS "")
set(QUILLON_GATEWAY_SHARED_UNITS "")
set(quillonEntries "")
foreach(line IN LISTS quillonLines)
  string(STRIP "${line}" line)
  if(line STREQUAL "" OR line MATCHES "^#")
    continue()
  endif()
  string(REPLACE "|" ";" fields "${line}")
  list(LENGTH fields fieldCount)
  list(GET fields 0 name)
  string(STRIP "${name}" name)
  if(name MATCHES "^\\((.+)\\)$")
    if(NOT fieldCount EQUAL 2)
      message(FATAL_ERROR "deliverables.txt: '${name}' needs two fields: ${line}")
    endif()
    list(GET fields 1 field)
    quillon_field_units("${field}" units)
    set(QUILLON_SHARED_${CMAKE_MATCH_1} ${units})
    list(APPEND QUILLON_GATEWAY_SHARED_UNITS ${units})
    continue()
  endif()
  if(NOT fieldCount EQUAL 4)
    message(FATAL_ERROR "deliverables.txt: ${name} needs four fields: ${line}")
  endif()
  list(GET fields 1 gateway)
  list(GET fields 2 kernels)
  list(GET fields 3 fuzz)
  quillon_field_units("${gateway}" gateway)
  quillon_field_units("${kernels}" kernels)
  string(STRIP "${fuzz}" fuzz)
  list(LENGTH gateway gatewayCount)
  if(NOT gatewayCount EQUAL 1)
    message(FATAL_ERROR "deliverables.txt: ${name} needs exactly one gateway unit")
  endif()
  list(APPEND QUILLON_DELIVERABLES ${name})
  set(QUILLON_${name}_GATEWAY ${gateway})
  set(QUILLON_${name}_KERNELS ${kernels})
  set(QUILLON_${name}_FUZZ "${fuzz}")
  list(APPEND QUILLON_KERNEL_UNITS ${kernels})
endforeach()
list(REMOVE_DUPLICATES QUILLON_KERNEL_UNITS)
list(REMOVE_DUPLICATES QUILLON_GATEWAY_SHARED_UNITS)

# The shared lines are read in any order, so the units of each deliverable
# are put together once all lines are in.
foreach(name ${QUILLON_DELIVERABLES})
  get_filename_component(family "${QUILLON_${name}_GATEWAY}" DIRECTORY)
  set(QUILLON_${name}_FAMILY "${family}")
  set(QUILLON_${name}_UNITS ${QUILLON_${name}_GATEWAY} ${QUILLON_SHARED_${family}}
      ${QUILLON_SHARED_all} ${QUILLON_${name}_KERNELS})
endforeach()

# The folders of a list of units, as absolute paths, each once.
function(quillon_unit_dirs out)
  set(dirs "")
  foreach(unit ${ARGN})
    get_filename_component(dir "${CMAKE_SOURCE_DIR}/${unit}" DIRECTORY)
    list(APPEND dirs "${dir}")
  endforeach()
  list(REMOVE_DUPLICATES dirs)
  set(${out} ${dirs} PARENT_SCOPE)
endfunction()

quillon_unit_dirs(QUILLON_KERNEL_INCLUDE_DIRS ${QUILLON_KERNEL_UNITS})
set(quillonAllUnits ${QUILLON_GATEWAY_SHARED_UNITS})
foreach(name ${QUILLON_DELIVERABLES})
  list(APPEND quillonAllUnits ${QUILLON_${name}_UNITS})
endforeach()
quillon_unit_dirs(QUILLON_INCLUDE_DIRS ${quillonAllUnits})

# What users install, made from the deliverables and the kernel library that
# the rest of the build defines (include this after them):
#
# - the Octave package, quillon-VERSION.tar.gz in the build folder, for
#   "pkg install": target quillon_octave_package (part of "all" when the Octave
#   MEX files are built). Its src/Makefile is written here from the deliverables'
#   own source lists, so it always holds every deliverable of the tree.
# - the C++ package: "cmake --install" puts the kernel headers under
#   include/quillon, the static kernel library, and QuillonConfig.cmake with the
#   imported target Quillon::kernels, so that find_package(Quillon) works.

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# ---------------------------------------------------------------------------
# The Octave package

# The include folders, relative to the source tree, as the package's Makefile
# and its src/ folder see them.
set(packageIncludeDirs "")
set(packageFiles "")
foreach(dir ${QUILLON_INCLUDE_DIRS})
  file(RELATIVE_PATH relative "${CMAKE_SOURCE_DIR}" "${dir}")
  list(APPEND packageIncludeDirs "${relative}")
  file(GLOB headers CONFIGURE_DEPENDS RELATIVE "${CMAKE_SOURCE_DIR}" "${dir}/*.h")
  list(APPEND packageFiles ${headers})
endforeach()
list(APPEND packageFiles host/mexExports.map)

# Per deliverable: its units, its help file, and its family in the INDEX
# (the folder of its gateway).
list(JOIN packageIncludeDirs " " includeLine)
set(packageMexList "INCLUDE_DIRS := ${includeLine}\nMEX_NAMES :=")
set(packageSourceLines "")
set(packageHelpFiles "")
set(packageFamilies "")
foreach(name ${QUILLON_DELIVERABLES})
  string(APPEND packageMexList " ${name}")
  set(units ${QUILLON_${name}_UNITS})
  list(APPEND packageFiles ${units})
  list(JOIN units " " unitLine)
  string(APPEND packageSourceLines "${name}_SOURCES := ${unitLine}\n")
  list(APPEND packageHelpFiles "toolbox/${name}.m")
  set(family "${QUILLON_${name}_FAMILY}")
  if(NOT family IN_LIST packageFamilies)
    list(APPEND packageFamilies "${family}")
  endif()
  list(APPEND packageFamily_${family} ${name})
endforeach()
foreach(file ${QUILLON_TOOLKIT_FILES} ${QUILLON_TOOLBOX_PRIVATE})
  file(RELATIVE_PATH relative "${CMAKE_SOURCE_DIR}" "${file}")
  list(APPEND packageHelpFiles "${relative}")
endforeach()
list(REMOVE_DUPLICATES packageFiles)
string(STRIP "${packageMexList}\n${packageSourceLines}" QUILLON_PACKAGE_MEX_LIST)

set(packageFamilyTitle_graphical "Pairwise graphical models")
set(packageFamilyTitle_projection "Projection onto the nonnegative ball")
set(packageFamilyTitle_draws "Random draws")
set(QUILLON_PACKAGE_INDEX "")
foreach(family ${packageFamilies})
  set(title "${packageFamilyTitle_${family}}")
  if(NOT title)
    set(title "${family}")
  endif()
  list(JOIN packageFamily_${family} " " members)
  string(APPEND QUILLON_PACKAGE_INDEX "${title}\n ${members}\n")
endforeach()
set(toolkitNames "")
foreach(file ${QUILLON_TOOLKIT_FILES})
  get_filename_component(name "${file}" NAME_WE)
  list(APPEND toolkitNames "${name}")
endforeach()
if(toolkitNames)
  list(JOIN toolkitNames " " members)
  string(APPEND QUILLON_PACKAGE_INDEX "Toolkit: graphs, parameters, seeded draws, l1 projections and solver\n ${members}\n")
endif()
string(STRIP "${QUILLON_PACKAGE_INDEX}" QUILLON_PACKAGE_INDEX)

string(TIMESTAMP QUILLON_PACKAGE_DATE "%Y-%m-%d" UTC)
set(packageGenerated "${CMAKE_BINARY_DIR}/octave-package")
configure_file(packaging/octave/DESCRIPTION.in "${packageGenerated}/DESCRIPTION" @ONLY)
configure_file(packaging/octave/INDEX.in "${packageGenerated}/INDEX" @ONLY)
configure_file(packaging/octave/src/Makefile.in "${packageGenerated}/src/Makefile" @ONLY)

set(QUILLON_OCTAVE_PACKAGE "${CMAKE_BINARY_DIR}/quillon-${PROJECT_VERSION}.tar.gz")
set(packageArguments "")
set(packageDepends "")
foreach(file ${packageFiles})
  list(APPEND packageArguments "src:${file}")
  list(APPEND packageDepends "${CMAKE_SOURCE_DIR}/${file}")
endforeach()
foreach(file ${packageHelpFiles})
  list(APPEND packageArguments "inst:${file}")
  list(APPEND packageDepends "${CMAKE_SOURCE_DIR}/${file}")
endforeach()
add_custom_command(
  OUTPUT "${QUILLON_OCTAVE_PACKAGE}"
  COMMAND sh "${CMAKE_SOURCE_DIR}/tools/make-octave-package.sh" "${QUILLON_OCTAVE_PACKAGE}"
          "${CMAKE_SOURCE_DIR}" "${packageGenerated}" ${packageArguments}
  DEPENDS "${CMAKE_SOURCE_DIR}/tools/make-octave-package.sh" "${CMAKE_SOURCE_DIR}/LICENSE"
          "${CMAKE_SOURCE_DIR}/packaging/octave/post_install.m" "${CMAKE_SOURCE_DIR}/NEWS"
          "${packageGenerated}/DESCRIPTION" "${packageGenerated}/INDEX"
          "${packageGenerated}/src/Makefile" ${packageDepends}
  COMMENT "Octave package quillon-${PROJECT_VERSION}.tar.gz"
  VERBATIM)
if(QUILLON_MKOCTFILE)
  add_custom_target(quillon_octave_package ALL DEPENDS "${QUILLON_OCTAVE_PACKAGE}")
else()
  add_custom_target(quillon_octave_package DEPENDS "${QUILLON_OCTAVE_PACKAGE}")
endif()

# ---------------------------------------------------------------------------
# The C++ package

add_library(Quillon::kernels ALIAS quillon_kernels)
set_target_properties(quillon_kernels PROPERTIES EXPORT_NAME kernels)
# The headers need C++17 of their users too (hexadecimal floating literals).
target_compile_features(quillon_kernels PUBLIC cxx_std_17)
if(QUILLON_SANITIZE)
  # Instrumented kernels need the sanitizer runtimes in every program that links them.
  target_link_options(quillon_kernels INTERFACE -fsanitize=address,undefined)
endif()

# <quillon/version.h>: the release, for C++ users.
set(versionHeaderDir "${CMAKE_BINARY_DIR}/generated")
configure_file(cmake/version.h.in "${versionHeaderDir}/version.h" @ONLY)
target_include_directories(quillon_kernels PUBLIC "$<BUILD_INTERFACE:${versionHeaderDir}>")

# In the build tree the kernels' include folders are the source folders;
# installed, the headers sit together under include/quillon and are included
# as <quillon/NAME.h>.
get_target_property(kernelIncludeDirs quillon_kernels INTERFACE_INCLUDE_DIRECTORIES)
set(exportedIncludeDirs "")
foreach(dir ${kernelIncludeDirs})
  if(dir MATCHES "^\\$<")
    list(APPEND exportedIncludeDirs "${dir}")
  else()
    list(APPEND exportedIncludeDirs "$<BUILD_INTERFACE:${dir}>")
  endif()
endforeach()
list(APPEND exportedIncludeDirs "$<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>")
set_property(TARGET quillon_kernels PROPERTY INTERFACE_INCLUDE_DIRECTORIES "${exportedIncludeDirs}")

# The public headers: the header of every kernel unit, and nothing of the
# gateways. They include each other by bare name, so one folder holds them
# all and names must not repeat. <quillon/quillon.h> includes them all and
# the version.
set(kernelHeaders "")
set(kernelHeaderNames "")
set(umbrellaIncludes "")
foreach(unit ${QUILLON_KERNEL_UNITS})
  string(REGEX REPLACE "\\.cpp$" ".h" header "${CMAKE_SOURCE_DIR}/${unit}")
  if(NOT EXISTS "${header}")
    message(FATAL_ERROR "the kernel unit ${unit} has no header beside it")
  endif()
  get_filename_component(headerName "${header}" NAME)
  if(headerName IN_LIST kernelHeaderNames)
    message(FATAL_ERROR "Two kernel headers are named ${headerName}; "
                        "they are installed into one folder")
  endif()
  list(APPEND kernelHeaderNames "${headerName}")
  list(APPEND kernelHeaders "${header}")
  string(APPEND umbrellaIncludes "#include \"${headerName}\"\n")
endforeach()
configure_file(cmake/quillon.h.in "${versionHeaderDir}/quillon.h" @ONLY)

set(packageConfigDir "${CMAKE_INSTALL_LIBDIR}/cmake/Quillon")
install(TARGETS quillon_kernels EXPORT QuillonTargets
        ARCHIVE DESTINATION "${CMAKE_INSTALL_LIBDIR}")
install(FILES ${kernelHeaders} "${versionHeaderDir}/version.h" "${versionHeaderDir}/quillon.h"
        DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}/quillon")
install(EXPORT QuillonTargets NAMESPACE Quillon:: DESTINATION "${packageConfigDir}")
configure_package_config_file(cmake/QuillonConfig.cmake.in
                              "${CMAKE_BINARY_DIR}/cmake-package/QuillonConfig.cmake"
                              INSTALL_DESTINATION "${packageConfigDir}")
write_basic_package_version_file("${CMAKE_BINARY_DIR}/cmake-package/QuillonConfigVersion.cmake"
                                 COMPATIBILITY SameMinorVersion)
install(FILES "${CMAKE_BINARY_DIR}/cmake-package/QuillonConfig.cmake"
              "${CMAKE_BINARY_DIR}/cmake-package/QuillonConfigVersion.cmake"
        DESTINATION "${packageConfigDir}")
install(FILES LICENSE DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/quillon")

# ---------------------------------------------------------------------------
# Tests of both packages, each in a scratch folder of the build tree

if(QUILLON_BUILD_TESTS)
  if(QUILLON_MKOCTFILE AND QUILLON_OCTAVE_CLI)
    # pkg install of the tarball into a scratch prefix, pkg load, one correct
    # call of every extension.
    list(JOIN QUILLON_DELIVERABLES "','" expectedNames)
    add_test(NAME package.octave
             COMMAND ${QUILLON_OCTAVE_CLI} --no-history --norc --quiet --eval
                     "addpath('${CMAKE_SOURCE_DIR}/tests/package'); octavePackageTest('${QUILLON_OCTAVE_PACKAGE}', {'${expectedNames}'})")
    set_tests_properties(package.octave PROPERTIES
                         ENVIRONMENT "QUILLON_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  endif()

  # cmake --install into a scratch prefix, then the example in examples/cpp
  # configured with find_package(Quillon), built and run. The Windows cross
  # build has no way to run the example beside its runtime DLLs, so it skips this.
  if(NOT (WIN32 AND CMAKE_CROSSCOMPILING))
    set(toolchain "")
    if(CMAKE_TOOLCHAIN_FILE)
      get_filename_component(toolchain "${CMAKE_TOOLCHAIN_FILE}" ABSOLUTE BASE_DIR "${CMAKE_BINARY_DIR}")
      if(NOT EXISTS "${toolchain}")
        get_filename_component(toolchain "${CMAKE_TOOLCHAIN_FILE}" ABSOLUTE
                               BASE_DIR "${CMAKE_SOURCE_DIR}")
      endif()
    endif()
    add_test(NAME package.cpp
             COMMAND ${CMAKE_COMMAND} "-DSOURCE_DIR=${CMAKE_SOURCE_DIR}" "-DBUILD_DIR=${CMAKE_BINARY_DIR}"
                     "-DWORK_DIR=${CMAKE_BINARY_DIR}/package-test/cpp" "-DCONFIG=$<CONFIG>"
                     "-DGENERATOR=${CMAKE_GENERATOR}" "-DCXX_COMPILER=${CMAKE_CXX_COMPILER}"
                     "-DTOOLCHAIN_FILE=${toolchain}" "-DVERSION=${PROJECT_VERSION}"
                     -P "${CMAKE_SOURCE_DIR}/tests/package/cppPackageTest.cmake")
  endif()
endif()

# Per-platform settings of the standalone build: the deliverables' file-name
# suffix, how they export their entry points, and what the 32-bit Linux and
# 32-bit Windows cross builds (cmake/toolchain-*.cmake) need besides.

if(NOT QUILLON_MEX_SUFFIX)
  if(WIN32)
    set(QUILLON_MEX_SUFFIX ".mexw32")
  elseif(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(QUILLON_MEX_SUFFIX ".mexglx")
  endif()
endif()

if(CMAKE_CROSSCOMPILING)
  # The host tools of this machine (Octave, Google Benchmark) are 64-bit Linux
  # only; GoogleTest is built for the target from the sources Debian ships.
  set(QUILLON_BUILD_OCTAVE OFF)
  set(QUILLON_BUILD_BENCHMARKS OFF)
  set(QUILLON_GTEST_SOURCE_DIR "/usr/src/googletest" CACHE PATH
      "GoogleTest sources, built for the target (empty: the installed GoogleTest)")
endif()

# The directory the test programs open the deliverables from, as they see it:
# programs under wine reach the build tree through drive Z:.
# QUILLON_TEST_MEX_PREFIX goes before QUILLON_MEX_DIR in the tests.
set(QUILLON_TEST_MEX_PREFIX "")
if(WIN32 AND CMAKE_CROSSCOMPILING)
  set(QUILLON_TEST_MEX_PREFIX "Z:")
endif()

if(WIN32)
  # Windows hosts ask an extension for no version text.
  set_source_files_properties("${PROJECT_SOURCE_DIR}/host/mexVersion.cpp" host/mexVersion.cpp
                              PROPERTIES HEADER_FILE_ONLY ON)

  # Programs and DLLs side by side, with the compiler's runtime DLLs, so that
  # every program finds what it imports.
  set(CMAKE_RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bin")
  file(MAKE_DIRECTORY "${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
  foreach(runtime libstdc++-6.dll libgcc_s_dw2-1.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime}
                    OUTPUT_VARIABLE runtimePath OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(IS_ABSOLUTE "${runtimePath}" AND EXISTS "${runtimePath}")
      file(COPY "${runtimePath}" DESTINATION "${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
    endif()
  endforeach()
endif()

# quillon_mex_exports(TARGET): TARGET exports the entry points and nothing else:
# on Windows mexFunction through a module-definition file, elsewhere mexFunction
# and mexVersion under the version node MEX.
function(quillon_mex_exports TARGET)
  if(WIN32)
    target_sources(${TARGET} PRIVATE "${PROJECT_SOURCE_DIR}/host/mexExports.def")
  else()
    target_link_options(${TARGET} PRIVATE
                        "-Wl,--version-script=${PROJECT_SOURCE_DIR}/host/mexExports.map")
  endif()
endfunction()

# quillon_use_gtest(): GoogleTest targets GTest::gtest and GTest::gtest_main,
# from the sources for a cross build, else the installed package.
macro(quillon_use_gtest)
  if(QUILLON_GTEST_SOURCE_DIR)
    if(NOT TARGET gtest)
      set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
      set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
      if(WIN32)
        set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
      endif()
      add_subdirectory("${QUILLON_GTEST_SOURCE_DIR}" "${CMAKE_BINARY_DIR}/googletest"
                       EXCLUDE_FROM_ALL)
      if(NOT TARGET GTest::gtest)
        add_library(GTest::gtest ALIAS gtest)
        add_library(GTest::gtest_main ALIAS gtest_main)
      endif()
    endif()
  else()
    find_package(GTest REQUIRED)
  endif()
endmacro()

# quillon_add_pe_exports_test(): a test that reads every built deliverable's
# export and symbol tables with the cross toolchain's objdump and nm.
function(quillon_add_pe_exports_test)
  set(files "")
  foreach(name ${QUILLON_DELIVERABLES})
    list(APPEND files "$<TARGET_FILE:${name}>")
  endforeach()
  list(JOIN files "|" files)
  add_test(NAME exports.windowsTables
           COMMAND ${CMAKE_COMMAND} "-DOBJDUMP=${CMAKE_OBJDUMP}" "-DNM=${CMAKE_NM}"
                   "-DFILES=${files}" -P "${PROJECT_SOURCE_DIR}/tests/cross/peExports.cmake")
endfunction()

# Builds every test program (and, through their dependencies, what they start) as one target,
# so that make runs their compiles in parallel rather than one program after another.
add_custom_target(zstat_tests)

# zstat_add_test(<area> <name> [STATSERVER] LIBS <libs...> [LABELS <extra labels>] [SOURCES <files...>])
# One Qt Test executable per file tests/<area>/tst_<name>.cpp, registered with CTest under its area label.
# STATSERVER: the test starts the statserver (tests/common/statserverfixture.h), which is built first.
function(zstat_add_test area name)
  cmake_parse_arguments(T "STATSERVER" "" "LIBS;LABELS;SOURCES" ${ARGN})
  set(target tst_${area}_${name})
  add_executable(${target} ${CMAKE_CURRENT_SOURCE_DIR}/tst_${name}.cpp ${T_SOURCES})
  target_link_libraries(${target} PRIVATE Qt5::Test ${T_LIBS})
  if(T_STATSERVER)
    target_link_libraries(${target} PRIVATE zstat_statserverfixture)
    if(TARGET statserver)
      add_dependencies(${target} statserver)
    endif()
  endif()
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests/common)
  # The precompiled header of the tests that link alike (tests/CMakeLists.txt).
  set(pch "")
  if("zstatui" IN_LIST T_LIBS)
    set(pch zstat_test_pch_ui)
  elseif("zstatcore" IN_LIST T_LIBS)
    set(pch zstat_test_pch_core)
  elseif("Qt5::Network" IN_LIST T_LIBS AND NOT "Qt5::Gui" IN_LIST T_LIBS)
    set(pch zstat_test_pch_net)
  endif()
  if(pch AND TARGET ${pch})
    target_precompile_headers(${target} REUSE_FROM ${pch})
  endif()
  add_dependencies(zstat_tests ${target})
  add_test(NAME ${area}/${name} COMMAND ${target})
  set(labels ${area} ${T_LABELS})
  set_tests_properties(${area}/${name} PROPERTIES LABELS "${labels}"
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ZSTAT_BUILD_DIR=${CMAKE_BINARY_DIR};ZSTAT_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()

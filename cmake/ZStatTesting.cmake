# zstat_add_test(<area> <name> LIBS <libs...> [LABELS <extra labels>])
# One Qt Test executable per file tests/<area>/tst_<name>.cpp, registered with CTest under its area label.
function(zstat_add_test area name)
  cmake_parse_arguments(T "" "" "LIBS;LABELS;SOURCES" ${ARGN})
  set(target tst_${area}_${name})
  add_executable(${target} ${CMAKE_CURRENT_SOURCE_DIR}/tst_${name}.cpp ${T_SOURCES})
  target_link_libraries(${target} PRIVATE Qt5::Test ${T_LIBS})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests/common)
  add_test(NAME ${area}/${name} COMMAND ${target})
  set(labels ${area} ${T_LABELS})
  set_tests_properties(${area}/${name} PROPERTIES LABELS "${labels}"
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ZSTAT_BUILD_DIR=${CMAKE_BINARY_DIR};ZSTAT_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()

# zstat_folder_sources([EXCLUDE <regex>]): adds the calling folder's sources to the plugin
# libraries. Widgets (pages, dialogs, frames, delegates, views, tips, buttons, edits, labels and
# .ui forms) go to zstatui; everything else to the widget-free zstatcore.
function(zstat_folder_sources)
  cmake_parse_arguments(S "" "EXCLUDE" "" ${ARGN})
  file(GLOB files CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.ui)
  foreach(f ${files})
    get_filename_component(name ${f} NAME_WE)
    if(S_EXCLUDE AND name MATCHES "${S_EXCLUDE}")
      continue()
    endif()
    if(name MATCHES "(page|dlg|dialog|widget|frame|delegate|view|tip|button|edit|label)$" OR f MATCHES "\\.ui$")
      target_sources(zstatui PRIVATE ${f})
    else()
      target_sources(zstatcore PRIVATE ${f})
    endif()
  endforeach()
endfunction()

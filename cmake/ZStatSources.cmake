# zstat_folder_sources(): adds the calling folder's sources to the plugin libraries. Widgets
# (pages, dialogs, frames, delegates, views, tips, buttons and their .ui forms) go to zstatui;
# everything else to the widget-free zstatcore.
function(zstat_folder_sources)
  file(GLOB files CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.ui)
  foreach(f ${files})
    get_filename_component(name ${f} NAME_WE)
    if(name MATCHES "(page|dlg|dialog|widget|frame|delegate|view|tip|button|edit|label)$" OR f MATCHES "\\.ui$")
      target_sources(zstatui PRIVATE ${f})
    else()
      target_sources(zstatcore PRIVATE ${f})
    endif()
  endforeach()
endfunction()

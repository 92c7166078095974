# Precompiled headers. Most of a source's compile time goes to parsing the same Qt headers, so
# each library parses them once (zstat_precompile), and the test programs share one of three
# precompiled headers by what they link (zstat_test_pch). GCC takes a precompiled header only
# when the macros its headers look at are defined alike (qtest.h looks at QT_GUI_LIB,
# QT_WIDGETS_LIB and QT_NETWORK_LIB); otherwise it parses the header text and -Winvalid-pch says
# so, so a wrong group shows up as a warning, never as different code.
option(ZSTAT_PCH "Precompile the Qt headers most sources include" ON)

# ccache caches a compile that uses a precompiled header only with this sloppiness.
if(ZSTAT_PCH AND CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros
      ${CMAKE_CXX_COMPILER_LAUNCHER})
endif()

set(ZSTAT_PCH_CORE
  <algorithm> <functional> <memory> <vector>
  <QByteArray> <QDate> <QDateTime> <QHash> <QJsonArray> <QJsonDocument> <QJsonObject> <QList>
  <QMap> <QMetaType> <QMutex> <QObject> <QSet> <QString> <QStringList> <QTimer> <QVariant>
  <QVector>)
set(ZSTAT_PCH_UI ${ZSTAT_PCH_CORE}
  <QFrame> <QHBoxLayout> <QLabel> <QPainter> <QPushButton> <QVBoxLayout> <QWidget>)
# <QTest>, not <QtTest>: the module header brings qplugin.h, which looks at QT_STATICPLUGIN,
# which some tests define.
set(ZSTAT_PCH_TEST <QTest> <QSignalSpy>)

# zstat_precompile(<target> CORE|UI): the target's sources start from the core or the widget list.
function(zstat_precompile target kind)
  if(ZSTAT_PCH)
    target_precompile_headers(${target} PRIVATE ${ZSTAT_PCH_${kind}})
  endif()
endfunction()

# zstat_test_pch(<name> CORE|UI <Qt libs...>): a target that only builds the precompiled header
# of the test programs whose libraries bring the macros of these Qt ones (zstat_add_test picks
# it by their LIBS). It links Qt alone, so it builds without waiting for our libraries.
function(zstat_test_pch name kind)
  if(NOT ZSTAT_PCH)
    return()
  endif()
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  if(NOT EXISTS ${source})
    file(WRITE ${source} "// The precompiled header is all this target builds.\n")
  endif()
  add_library(${name} OBJECT ${source})
  set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
  target_link_libraries(${name} PRIVATE Qt5::Test ${ARGN})
  target_precompile_headers(${name} PRIVATE ${ZSTAT_PCH_${kind}} ${ZSTAT_PCH_TEST})
endfunction()

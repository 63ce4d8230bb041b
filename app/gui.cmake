# The Qt dialog, included by app/CMakeLists.txt.
#
# vxp_dialog: the dialog classes and the compiled-in illustrations. It is an
# OBJECT library so that the resource tree's static registration is linked
# into every program that uses the dialog (a static archive would drop it).
# vxpsearch-gui: the program.

add_library(vxp_dialog OBJECT
  ${CMAKE_CURRENT_LIST_DIR}/dqosconverter.h
  ${CMAKE_CURRENT_LIST_DIR}/dqosconverter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dialogcriteria.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dialogsearch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/displaypath.h
  ${CMAKE_CURRENT_LIST_DIR}/displaypath.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resultlink.h
  ${CMAKE_CURRENT_LIST_DIR}/resultlink.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fileactions.h
  ${CMAKE_CURRENT_LIST_DIR}/fileactions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/designtexts.h
  ${CMAKE_CURRENT_LIST_DIR}/designtexts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/designwindow.h
  ${CMAKE_CURRENT_LIST_DIR}/designwindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resultboxwriter.h
  ${CMAKE_CURRENT_LIST_DIR}/resultboxwriter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rangefields.h
  ${CMAKE_CURRENT_LIST_DIR}/rangefields.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resultboxmenu.h
  ${CMAKE_CURRENT_LIST_DIR}/resultboxmenu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/runtexts.h
  ${CMAKE_CURRENT_LIST_DIR}/runtexts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/searchsession.h
  ${CMAKE_CURRENT_LIST_DIR}/searchsession.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tabrun.h
  ${CMAKE_CURRENT_LIST_DIR}/tabrun.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dqosconverterui.h
  ${CMAKE_CURRENT_LIST_DIR}/dqosconverterui_p.h
  ${CMAKE_CURRENT_LIST_DIR}/dqosconverterui.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dqosconverterui_tab0.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dqosconverterui_tab1.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dqosconverterui_tab2.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dqosconverterui_tab3.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dqosconverterui_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/optics_convert/optics_convert.qrc
)
add_library(vxp::dialog ALIAS vxp_dialog)
set_target_properties(vxp_dialog PROPERTIES AUTOMOC ON AUTORCC ON)
target_include_directories(vxp_dialog PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_compile_features(vxp_dialog PUBLIC cxx_std_20)
target_link_libraries(vxp_dialog PUBLIC vxp::run vxp::draw Qt6::Widgets Qt6::Svg Qt6::SvgWidgets)

add_executable(vxpsearch-gui ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(vxpsearch-gui PRIVATE vxp_dialog)

# Optional tool, not built by default: draws the three illustrations.
# `cmake --build <dir> --target illustrations` rewrites app/optics_convert/*.png.
add_subdirectory(${PROJECT_SOURCE_DIR}/tools/illustrations ${PROJECT_BINARY_DIR}/tools/illustrations EXCLUDE_FROM_ALL)

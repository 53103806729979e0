# Selection capture, a library of its own so the engine and the shell can link it apart.
add_library(narration_capture STATIC ${CMAKE_CURRENT_LIST_DIR}/TextCaptureManager.cpp)
target_include_directories(narration_capture PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(narration_capture
  PUBLIC platform_base platform_capture Qt6::Widgets
  PRIVATE compiler_flags)

# The tool that draws the README's pictures from the program's own screens; not installed.
add_executable(velk_screenshot ${CMAKE_CURRENT_SOURCE_DIR}/tools/screenshot.cpp)
target_link_libraries(velk_screenshot PRIVATE velk_test_doubles velk_shell velk_store velk_console velk_base)

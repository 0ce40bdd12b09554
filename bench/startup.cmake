# The floor of the start-up figure: a bare toolkit frame, linked with nothing of ours.
add_executable(bench_bare_frame "${CMAKE_CURRENT_SOURCE_DIR}/startup/BareFrame.cpp")
target_link_libraries(bench_bare_frame PRIVATE resonara_wx)
set_target_properties(bench_bare_frame PROPERTIES OUTPUT_NAME "bare_frame"
  RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bench")
find_package(X11 REQUIRED)
target_link_libraries(bench_startup PRIVATE X11::X11)
target_compile_definitions(bench_startup PRIVATE BARE_FRAME="$<TARGET_FILE:bench_bare_frame>")
add_dependencies(bench_startup bench_bare_frame Resonara)

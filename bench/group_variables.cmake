# The frame, the properties pane and the set-up dialog belong to the program's own library;
# the event loop is turned and the dialog answered as the tests do.
target_link_libraries(bench_group_variables PRIVATE ResonaraCore rtest_wx)

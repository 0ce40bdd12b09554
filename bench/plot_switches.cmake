# The program's frame and views belong to its own library; the event loop is turned as
# the tests turn it.
target_link_libraries(bench_plot_switches PRIVATE ResonaraCore rtest_wx)

# The main frame and the open-file manager belong to the program's own library; the
# event loop is turned as the tests turn it.
target_link_libraries(bench_paste PRIVATE ResonaraCore rtest_wx)

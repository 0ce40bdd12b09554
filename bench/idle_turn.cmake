# The main frame, the open-file manager and the remote command handler belong to the
# program's own library; the event loop is turned as the tests turn it.
target_link_libraries(bench_idle_turn PRIVATE ResonaraCore rtest_wx)

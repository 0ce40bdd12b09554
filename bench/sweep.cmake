# The sweep runs in the program's own panel.
target_link_libraries(bench_sweep PRIVATE ResonaraCore)

# The element tree belongs to the program's own library.
target_link_libraries(bench_tree_reload PRIVATE ResonaraCore)

# The element tree and the shown names belong to the program's own library.
target_link_libraries(bench_shown_name PRIVATE ResonaraCore)

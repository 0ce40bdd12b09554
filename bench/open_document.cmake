# The main frame and the open-file manager belong to the program's own library.
target_link_libraries(bench_open_document PRIVATE ResonaraCore)

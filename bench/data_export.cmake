# The beam plot window belongs to the program's own code.
target_link_libraries(bench_data_export PRIVATE ResonaraCore)

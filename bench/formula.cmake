# muparserx is the benchmark's point of comparison only; nothing else links it.
pkg_check_modules(MUPARSERX REQUIRED IMPORTED_TARGET muparserx)
target_link_libraries(bench_formula PRIVATE PkgConfig::MUPARSERX)

# libcrypto is the benchmark's point of comparison only; nothing else links it.
pkg_check_modules(LIBCRYPTO REQUIRED IMPORTED_TARGET libcrypto)
target_link_libraries(bench_md5 PRIVATE PkgConfig::LIBCRYPTO)
# The comparison is the point: the one-shot MD5 call is deprecated but still the plainest.
target_compile_options(bench_md5 PRIVATE -Wno-deprecated-declarations)

# FFTW is the benchmark's point of comparison only; nothing else links it.
pkg_check_modules(FFTW3 REQUIRED IMPORTED_TARGET fftw3)
target_link_libraries(bench_fft PRIVATE PkgConfig::FFTW3)

#pragma once

namespace rtest {

// A function's signature as the compiler writes it for a check's report: gcc and clang
// spell anonymous namespaces, references and type aliases differently.
constexpr const char* ByCompiler(const char* gcc, const char* clang)
{
#ifdef __clang__
    return static_cast<void>(gcc), clang;
#else
    return static_cast<void>(clang), gcc;
#endif
}

// Stack walks read source lines through elfutils, whose version on Debian 12 misreads the
// line tables of clang's debug information (a frame comes back with a wrong line or none);
// symbols and modules it reads right from either compiler. The test script's gcc build
// checks the lines.
#ifdef __clang__
constexpr bool SourceLinesReadable = false;
#else
constexpr bool SourceLinesReadable = true;
#endif

} // namespace rtest

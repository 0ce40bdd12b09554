#pragma once

// The library builds with hidden visibility; what carries this mark is its interface.
// Importers see the same default visibility, so typeinfo and template statics that
// cross library boundaries resolve to one definition per process.
#define UTILSQZ_API __attribute__((visibility("default")))
// A member of an exported class that only the library itself calls: calls to it from
// the library's other files go straight to it instead of through the symbol table.
#define UTILSQZ_LOCAL __attribute__((visibility("hidden")))

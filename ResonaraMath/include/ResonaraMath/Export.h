#pragma once

// The library builds with hidden visibility; what carries this mark is its interface.
// Importers see the same default visibility, so typeinfo and template statics that
// cross library boundaries resolve to one definition per process.
#define RESONARAMATH_API __attribute__((visibility("default")))

#pragma once

#include <string>

namespace kurvix {

// The address of `symbol` in the shared object `file` ("libkurvix_printing.so",
// "libwayland-client.so.0"), loading it the first time; nullptr with `error` set
// to the loader's reason when it cannot be loaded or has no such symbol.
//
// A file name without a slash is looked for as the system's libraries are, and
// in the program's run path, which holds Kurvix's own modules. A loaded object
// stays loaded: a second call finds it at once.
void* ModuleSymbol(const char* file, const char* symbol, std::string& error);

}  // namespace kurvix

#include "module/module.h"

#include <dlfcn.h>

namespace kurvix {

void* ModuleSymbol(const char* file, const char* symbol, std::string& error) {
    // Local: a module's symbols do not take part in resolving anyone else's.
    void* handle = ::dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = ::dlerror();
        error = reason != nullptr ? reason : std::string(file) + ": cannot be loaded";
        return nullptr;
    }
    ::dlerror();
    void* address = ::dlsym(handle, symbol);
    if (address == nullptr) {
        const char* reason = ::dlerror();
        error = reason != nullptr ? reason : std::string(file) + ": no " + symbol;
    }
    return address;
}

}  // namespace kurvix

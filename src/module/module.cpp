#include "module/module.h"

#include <dlfcn.h>

#include <cstddef>
#include <cstring>
#include <vector>

namespace kurvix {
namespace {

// The folders the dynamic loader searches for the program itself, its run path
// among them, as it expands them ($ORIGIN too).
std::vector<std::string> ProgramSearchFolders() {
    std::vector<std::string> folders;
    void* program = ::dlopen(nullptr, RTLD_LAZY | RTLD_NOLOAD);
    if (program == nullptr) {
        return folders;
    }
    Dl_serinfo size{};
    if (::dlinfo(program, RTLD_DI_SERINFOSIZE, &size) == 0 && size.dls_size >= sizeof(Dl_serinfo)) {
        std::vector<std::max_align_t> storage(size.dls_size / sizeof(std::max_align_t) + 1);
        auto* info = reinterpret_cast<Dl_serinfo*>(storage.data());
        std::memcpy(info, &size, sizeof size);
        if (::dlinfo(program, RTLD_DI_SERINFOSIZE, info) == 0 &&
            ::dlinfo(program, RTLD_DI_SERINFO, info) == 0) {
            for (unsigned int k = 0; k < info->dls_cnt; ++k) {
                folders.emplace_back(info->dls_serpath[k].dls_name);
            }
        }
    }
    ::dlclose(program);
    return folders;
}

// The loader's reason for the last failure, or one of ours.
std::string LoaderError(const std::string& fallback) {
    const char* reason = ::dlerror();
    return reason != nullptr ? reason : fallback;
}

}  // namespace

void* ModuleSymbol(const char* file, const char* symbol, std::string& error) {
    // Local: a module's symbols do not take part in resolving anyone else's.
    constexpr int Mode = RTLD_NOW | RTLD_LOCAL;
    void* handle = ::dlopen(file, Mode);
    if (handle == nullptr) {
        error = LoaderError(std::string(file) + ": cannot be loaded");
        // dlopen looks in the run path of whoever calls it, and a sanitizer's
        // interceptor of dlopen is the caller then: the program's run path is
        // searched here instead.
        if (std::strchr(file, '/') == nullptr) {
            for (const std::string& folder : ProgramSearchFolders()) {
                handle = ::dlopen((folder + "/" + file).c_str(), Mode);
                if (handle != nullptr) {
                    break;
                }
            }
        }
        if (handle == nullptr) {
            return nullptr;
        }
    }
    ::dlerror();
    void* address = ::dlsym(handle, symbol);
    if (address == nullptr) {
        error = LoaderError(std::string(file) + ": no " + symbol);
    }
    return address;
}

}  // namespace kurvix

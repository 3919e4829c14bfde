/*
 * Loads shared libraries from the running binary's folder, keeping each one loaded under its file
 * name, and looks up objects in them by name.
 */
#include "app/SharedModule.h"

#include <dlfcn.h>
#include <filesystem>
#include <map>
#include <memory>

namespace {
std::filesystem::path BinaryFolder() {
    std::error_code ignored;
    return std::filesystem::read_symlink("/proc/self/exe", ignored).parent_path();
}
} // namespace

const SharedModule* SharedModule::Load(const std::string& fileName, std::string& error) {
    static std::map<std::string, std::unique_ptr<SharedModule>> loaded;
    // A failed load leaves a null entry here, so the next call for that file tries again.
    auto& module = loaded[fileName];
    if (module)
        return module.get();
    std::string path = (BinaryFolder() / fileName).string();
    // RTLD_NOW makes an unresolved function fail here instead of at its first call.
    if (void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL))
        module.reset(new SharedModule(handle));
    else
        error = std::string("cannot load ") + dlerror();
    return module.get();
}

const void* SharedModule::Find(const char* name, std::string& error) const {
    const void* entry = dlsym(handle, name);
    if (!entry)
        error = std::string("no entry point ") + name + " in a module: " + dlerror();
    return entry;
}

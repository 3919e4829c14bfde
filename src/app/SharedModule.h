#pragma once
// A part of the binary kept in a shared library beside it and loaded only when a run needs it, so
// that a headless run neither loads nor starts the window's or the network's libraries. A loaded
// module stays for the whole process: objects it made may live until exit.
#include <string>

class SharedModule {
  public:
    // The module file beside the running binary, loaded once; null with the reason in error.
    static const SharedModule* Load(const std::string& fileName, std::string& error);

    // The module's entry point of that name, an exported object of type Entry.
    template <class Entry>
    static const Entry* EntryOf(const std::string& fileName, const char* name, std::string& error) {
        const SharedModule* module = Load(fileName, error);
        return module ? static_cast<const Entry*>(module->Find(name, error)) : nullptr;
    }

  private:
    explicit SharedModule(void* handle) : handle(handle) {}
    const void* Find(const char* name, std::string& error) const;
    void* handle;
};

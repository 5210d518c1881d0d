#pragma once
// A system library opened when it is first needed instead of when the program starts.
// A library linked into a program is mapped and has all its symbols bound, with every
// library it needs in turn, before main() runs - on every job, whether the job uses it
// or not. Libraries that only some jobs need (the metafile converters, the CUPS client)
// are opened through this instead.
//
// The library is named by its soname, the ABI its headers describe (the build reads it
// from the library the headers came with), and each function is taken with the type of
// the header's own declaration, so that the two cannot drift apart. All its symbols are
// bound as it opens (RTLD_NOW): a library that cannot run fails here, not in the middle
// of a call. A library stays loaded until the process ends, as a linked one would.
//
// A library or function that cannot be had raises TSharedLibraryError with the dynamic
// loader's own message, e.g. "libcups.so.2: cannot open shared object file: No such
// file or directory".

#include <stdexcept>
#include <string>

class TSharedLibraryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TSharedLibrary {
 public:
  explicit TSharedLibrary(const std::string& soname);

  // The function `name`, of type F (e.g. decltype(::cupsPrintFile)).
  template <class F>
  F* Function(const char* name) const {
    return reinterpret_cast<F*>(Symbol(name));
  }

 private:
  void* Symbol(const char* name) const;

  std::string soname_;
  void* handle_ = nullptr;
};

// The function declared as `name` in the library's header, by that declaration's type.
#define TAVREL_LIBRARY_FUNCTION(library, name) (library).Function<decltype(::name)>(#name)

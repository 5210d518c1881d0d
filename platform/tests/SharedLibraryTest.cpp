/*
 * Checks that TSharedLibrary opens a system library and hands back functions that compute what the
 * C library's own do, and that a missing library, missing symbol or non-library file raises
 * TSharedLibraryError carrying the dynamic loader's message.
 */
#include "platform/SharedLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

TEST(SharedLibraryTest, FunctionOfAnOpenedLibraryIsTheLibrarysOwn) {
  const TSharedLibrary library("libm.so.6");
  const auto cosine = TAVREL_LIBRARY_FUNCTION(library, cos);
  EXPECT_EQ(cosine(0.0), 1.0);
  // Comparing with std::cos at 2.0, not just the exact 1.0 at zero, shows the call reaches the
  // real cosine.
  EXPECT_EQ(cosine(2.0), std::cos(2.0));
}

// What cannot be had fails with the dynamic loader's own words, naming what is missing.
TEST(SharedLibraryTest, MissingLibraryOrFunctionIsReportedAsTheLoaderSaysIt) {
  const struct {
    const char* Name;
    std::function<void()> Use;
    std::vector<std::string> Message;
  } cases[] = {
      {"missing_library", [] { TSharedLibrary("libtavrel-nowhere.so.9"); },
       {"libtavrel-nowhere.so.9", "cannot open shared object file"}},
      {"missing_function",
       [] { TSharedLibrary("libm.so.6").Function<double(double)>("tavrel_nowhere"); },
       {"undefined symbol", "tavrel_nowhere"}},
      {"not_a_library", [] { TSharedLibrary("/etc/passwd"); }, {"/etc/passwd"}},
  };
  for (const auto& c : cases) {
    try {
      c.Use();
      // Reached only when Use threw nothing.
      ADD_FAILURE() << c.Name << ": no error";
    } catch (const TSharedLibraryError& e) {
      // Each fragment must appear somewhere in the message; their order is not checked.
      for (const std::string& part : c.Message)
        EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << c.Name << ": " << e.what();
    }
  }
}

}  // namespace

#pragma once
// What the serializer's two readers of attribute texts share: the plain reader
// (frxXMLSerializer.cpp) and the compiled object texts (frxXMLSerializer_compiled.cpp).

#include <exception>
#include <new>
#include <string_view>

#include "report/frxXMLSerializer.h"

// The single-letter attributes of output copies (position, size, memo text), which
// ApplyAttribute reads itself.
inline bool frxIsCompactAttribute(std::string_view name) {
  if (name.size() != 1) return false;
  switch (name[0]) {
    case 'h':
    case 'l':
    case 't':
    case 'w':
    case 'u':
    case 'x': return true;
    default: return false;
  }
}

// Runs `apply` for one attribute; an error other than running out of memory joins the
// serializer's error texts and reading goes on.
template <class Apply>
void frxReportingErrors(TfrxXMLSerializer& serializer, Apply&& apply) {
  try {
    apply();
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& e) {
    serializer.AddError(e.what());
  }
}

#pragma once
// What the copy constructors behind NewCopy share.

// Copies a text or list member into a new object, where it starts empty: most such
// members are empty, and leaving an empty one alone costs a fraction of copying it.
template <class T>
void frxCopyIfSet(T& to, const T& from) {
  if (!from.empty()) to = from;
}

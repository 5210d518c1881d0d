#pragma once
// The system's font configuration is read the first time a font is looked up, which
// costs a job several milliseconds. A program that will draw text calls this as it
// starts: the configuration is then read on a second thread while the program loads
// its template and data, and the first lookup waits only for what is left of it.

void StartReadingFontConfiguration();

// Waits until that reading is over (at once when none was started). Qt's application
// object frees the configuration as it ends: a program that may end before it ever
// looked a font up (a help text, a wrong argument) calls this before, or the freeing
// could meet the reading still at work.
void FinishReadingFontConfiguration();

#pragma once
// The system's font configuration is read the first time a font is looked up, which
// costs a job several milliseconds. A program that will draw text calls this as it
// starts: the configuration is then read on a second thread while the program loads
// its template and data, and the first lookup waits only for what is left of it.

void StartReadingFontConfiguration();

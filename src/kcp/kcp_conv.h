#pragma once
// Configuration options: the calling thread's list, then the process-wide
// list, then the environment. Names compare without regard to case.

const char* KCPGetConfigOption(const char* name, const char* defaultValue);
// A null value removes the option.
void KCPSetConfigOption(const char* name, const char* value);
void KCPSetThreadLocalConfigOption(const char* name, const char* value);
void KCPFreeConfig();

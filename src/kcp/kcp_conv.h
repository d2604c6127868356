#pragma once
// Configuration options: the calling thread's list, then the process-wide
// list, then the environment. Names compare without regard to case.

// The answer points into the option list (or the environment): it stays
// valid until the option is set again or the configuration is freed.
const char* KCPGetConfigOption(const char* name, const char* defaultValue);
// Whether the option is set to turn something off: NO, OFF, FALSE or 0, in
// any case. Unset, or any other value, is on.
bool KCPConfigOptionIsOff(const char* name);
// A null value removes the option.
void KCPSetConfigOption(const char* name, const char* value);
void KCPSetThreadLocalConfigOption(const char* name, const char* value);
// Destroys the process-wide list, the calling thread's list and the
// configuration mutex.
void KCPFreeConfig();

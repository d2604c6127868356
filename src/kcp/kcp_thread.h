#pragma once
// Threads and process facts. The engine itself runs on one thread; these are
// kept for callers that start their own.

typedef void (*KCPThreadFunc)(void* argument);

// Starts a detached thread running function(argument); answers a small
// positive id, or -1 when the thread cannot be started.
int KCPCreateThread(KCPThreadFunc function, void* argument);
void KCPSleep(double seconds);
int KCPGetPID();
// "pthread".
const char* KCPGetThreadingModel();

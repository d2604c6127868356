#pragma once
// Shared by the error and the trace sources.

// Capacity of a thread's last-error message and of one trace line; longer
// texts are cut to fit.
constexpr int KCP_ERROR_MESSAGE_CAPACITY = 20000;
constexpr int KCP_TRACE_LINE_CAPACITY = 25000;

// Passes the message to the calling thread's top handler, or, when its stack
// is empty, to the process-wide handler under the error mutex.
void KCPDispatchError(int eclass, int errorNo, const char* message);

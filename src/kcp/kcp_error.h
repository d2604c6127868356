#pragma once
// Errors and the debug trace of the engine.
//
// KCPError records the calling thread's last error and passes the message to
// the current handler (the thread's handler stack first, else the
// process-wide handler). KCPDebug writes a trace line only when the option
// "KCP_DEBUG" names its category (or is "ON" / empty), and costs one cheap
// check when the option is unset. Each thread keeps its reading of the
// option until the option is changed through the setters of kcp_conv.h (or
// KCPFreeConfig); a later change of the environment variable alone is not
// seen.
//
// Messages are cut to 19999 bytes (errors) and 24999 bytes (trace lines).
// Setting no handler, or pushing none, means KCPDefaultErrorHandler.

#include <cstdarg>

// Error classes.
enum KCPErr { KCE_None = 0, KCE_Debug = 1, KCE_Warning = 2, KCE_Failure = 3, KCE_Fatal = 4 };

// Error numbers in use.
enum { KCPE_AppDefined = 1, KCPE_AssertionFailed = 7 };

typedef void (*KCPErrorHandler)(int eclass, int errorNo, const char* message);

#define KCP_PRINTF_FORMAT(fmt, args) __attribute__((format(printf, fmt, args)))

void KCPError(int eclass, int errorNo, const char* format, ...) KCP_PRINTF_FORMAT(3, 4);
void KCPErrorV(int eclass, int errorNo, const char* format, va_list args);
void KCPDebug(const char* category, const char* format, ...) KCP_PRINTF_FORMAT(2, 3);
// Whether KCPDebug writes lines of the category: callers skip building a
// costly trace when it would go nowhere.
bool KCPDebugWanted(const char* category);
[[noreturn]] void KCPEmergencyError(const char* message);

void KCPErrorReset();
int KCPGetLastErrorNo();
int KCPGetLastErrorType();
const char* KCPGetLastErrorMsg();

KCPErrorHandler KCPSetErrorHandler(KCPErrorHandler handler);
KCPErrorHandler KCPSetErrorHandlerEx(KCPErrorHandler handler, void* userData);
void KCPPushErrorHandler(KCPErrorHandler handler);
void KCPPushErrorHandlerEx(KCPErrorHandler handler, void* userData);
void KCPPopErrorHandler();
// The user data given with the handler that is being called.
void* KCPGetErrorHandlerUserData();

void KCPDefaultErrorHandler(int eclass, int errorNo, const char* message);
void KCPQuietErrorHandler(int eclass, int errorNo, const char* message);
void KCPLoggingErrorHandler(int eclass, int errorNo, const char* message);

void _KCPAssert(const char* expression, const char* file, int line);
#define KCPAssert(expr) ((expr) ? (void)0 : _KCPAssert(#expr, __FILE__, __LINE__))
